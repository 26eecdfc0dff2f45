#include "platform/views/image_source.h"

#include <QCache>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/views/image.h"
#include "platform/views/pixels.h"

namespace nv::platform {
namespace {

constexpr double kMostPixels = 4096.0 * 4096;
constexpr double kMostPreparedPixels = 2048.0 * 1200;
constexpr qsizetype kCacheBytes = 24 << 20;
constexpr int kLeastFrameMilliseconds = 20;
constexpr int kUsualFrameMilliseconds = 100;
constexpr int kHeaderLength = 24;
constexpr int kPngWidthOffset = 16;
constexpr int kPngHeightOffset = 20;

using CacheKey = std::pair<quint64, std::pair<int, int>>;

QCache<CacheKey, QImage>& cache() {
    static SharedInstance<QCache<CacheKey, QImage>> instance;
    return instance.get([] { return new QCache<CacheKey, QImage>(kCacheBytes); });
}

CacheKey keyOf(quint64 id, QSize size) {
    return {id, {size.width(), size.height()}};
}

void forgetPixelsOf(quint64 id) {
    for (const CacheKey& key : cache().keys()) {
        if (key.first == id) {
            cache().remove(key);
        }
    }
}

/// Enough to tell the format, and a PNG's size.
QByteArray headerOf(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    const bool isOpen = !fileName.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return (isOpen ? file.read(kHeaderLength) : bytes).leftJustified(kHeaderLength, 0, true);
}

/// Naming the format spares a search through the game's plug-ins, and keeps downloads from their other decoders.
QByteArray formatOf(const QByteArray& header) {
    for (const auto& [signature, format] : {std::pair{"\x89PNG", "png"}, {"\xFF\xD8\xFF", "jpeg"}, {"GIF8", "gif"}}) {
        if (header.startsWith(signature)) {
            return format;
        }
    }
    return {};
}

quint64 nextId() {
    static quint64 id = 0;
    return ++id;
}

/// Drawing decodes on several threads at once.
std::atomic<int> decodedOnDemand = 0;

}  // namespace

int picturesDecodedOnDemand() {
    return decodedOnDemand.load(std::memory_order_relaxed);
}

ImageSource::Decoder::Decoder(const ImageSource& source, const std::atomic<bool>* givesUp) {
    reader.setFormat(source.format_);
    reader.setAutoDetectImageFormat(false);
    buffer.givesUp = givesUp;
    file.givesUp = givesUp;
    if (source.file_.isEmpty()) {
        buffer.setData(source.bytes_);
        reader.setDevice(&buffer);
    } else {
        file.setFileName(source.file_);
        reader.setDevice(&file);
    }
}

ImageSource::ImageSource(QString file, QByteArray bytes, std::string name, double density)
    : file_(std::move(file)), bytes_(std::move(bytes)), name_(std::move(name)), density_(density), id_(nextId()) {
    const QByteArray header = headerOf(file_, bytes_);
    format_ = formatOf(header);
    if (format_ == "png") {
        pixelSize_ = {qFromBigEndian<qint32>(header.data() + kPngWidthOffset),
                      qFromBigEndian<qint32>(header.data() + kPngHeightOffset)};
    } else if (!format_.isEmpty()) {
        const Decoder decoder(*this);
        pixelSize_ = decoder.reader.size();
        frameCount_ = std::max(1, decoder.reader.imageCount());
    }
}

ImageSource::~ImageSource() {
    // The last holder may be a decoding thread, and the cache is the main thread's.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(application, [id = id_] { runTurn([id] { forgetPixelsOf(id); }); });
    } else {
        forgetPixelsOf(id_);
    }
}

bool ImageSource::isValid() const {
    return density_ > 0 && !pixelSize_.isEmpty() && 1.0 * pixelSize_.width() * pixelSize_.height() <= kMostPixels;
}

bool ImageSource::isIntact() {
    return isValid() && !fullSizePixels().isNull();
}

double ImageSource::frameDuration(int frame) {
    const int delay = seek(frame).reader.nextImageDelay();
    return (delay < kLeastFrameMilliseconds ? kUsualFrameMilliseconds : delay) / 1000.0;
}

QImage ImageSource::pixelsFor(Size size, int frame) {
    const QSize wanted = preparedSize(size);
    if (frameCount_ > 1) {
        Decoder& playback = seek(frame);
        if (playback.shown.size() != wanted) {
            playback.shown = scaled(playback.pixels, wanted);
        }
        return playback.shown;
    }
    if (const QImage* prepared = cache().object(keyOf(id_, wanted))) {
        wasDrawn_ = true;
        return *prepared;
    }
    QImage pixels;
    if (ahead_ && ahead_->size == wanted) {
        pixels = std::exchange(ahead_, std::nullopt)->pixels.get();
    } else {
        // Most pictures have one size on screen. One that is wanted at another may be following a slider.
        pixels = wasDrawn_ ? scaled(fullSizePixels(), wanted, coresForDrawing()) : decodeAt(wanted, coresForDrawing());
    }
    keep(wanted, pixels);
    return pixels;
}

bool ImageSource::needsDecodingAt(QSize size) const {
    if (frameCount_ > 1) {
        return !playback_ && !playbackAhead_.valid();
    }
    return !wasDrawn_ && !(ahead_ && ahead_->size == size) && !cache().contains(keyOf(id_, size));
}

QSize ImageSource::preparedSize(Size size) const {
    const QSizeF pixels(std::max(1.0, size.width), std::max(1.0, size.height));
    return pixels.width() * pixels.height() <= kMostPreparedPixels ? pixels.toSize() : pixelSize_;
}

QImage ImageSource::decodeAt(QSize size, int threads) const {
    decodedOnDemand.fetch_add(1, std::memory_order_relaxed);
    return decodePixels(size, threads);
}

QImage ImageSource::decodePixels(QSize size, int threads, const std::atomic<bool>* givesUp) const {
    Decoder decoder(*this, givesUp);
    // Read into memory of its own, as are the pixels converted and scaled from it, so that nothing of a large picture
    // stays in the heap of the thread that decoded it.
    const QImage::Format format = decoder.reader.imageFormat();
    QImage pixels = format == QImage::Format_Invalid ? QImage() : newPixels(pixelSize_, format);
    if (!decoder.reader.read(&pixels)) {
        return {};
    }
    return scaled(premultiplied(std::move(pixels)), size, threads, givesUp);
}

void ImageSource::keep(QSize size, const QImage& pixels) {
    wasDrawn_ = true;
    cache().insert(keyOf(id_, size), new QImage(pixels), pixels.sizeInBytes());
}

void ImageSource::decodeAhead(QSize size, PicturePool& pool) {
    if (ahead_ || !needsDecodingAt(size)) {
        return;
    }
    pool.expect(format_);
    if (frameCount_ > 1) {
        playAhead(size, pool);
        return;
    }
    auto promise = std::make_shared<std::promise<QImage>>();
    ahead_ = Ahead{size, promise->get_future().share()};
    // The pool outlives its work.
    const std::atomic<bool>* givesUp = &pool.hasStopped();
    pool.start([self = shared_from_this(), size, promise,
                givesUp] { promise->set_value(self->decodePixels(size, 1, givesUp)); },
               [self = shared_from_this(), size] { self->settleAhead(size); });
}

bool ImageSource::isArriving(QSize size) const {
    const auto isUnderWay = [](const auto& future) {
        return future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    };
    return frameCount_ > 1 ? isUnderWay(playbackAhead_) : ahead_ && ahead_->size == size && isUnderWay(ahead_->pixels);
}

/// An animated picture's playback starts on another thread too: its first frame takes as long as a large still.
void ImageSource::playAhead(QSize size, PicturePool& pool) {
    auto promise = std::make_shared<std::promise<std::unique_ptr<Decoder>>>();
    playbackAhead_ = promise->get_future();
    pool.start([self = shared_from_this(), size, promise] {
        auto playback = std::make_unique<Decoder>(*self);
        playback->frame = 0;
        playback->pixels = premultiplied(playback->reader.read());
        playback->shown = scaled(playback->pixels, size);
        promise->set_value(std::move(playback));
    });
}

void ImageSource::settleAhead(QSize size) {
    // A drawing may have taken these pixels already, and asked for others since.
    if (!ahead_ || ahead_->size != size ||
        ahead_->pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    const QImage pixels = std::exchange(ahead_, std::nullopt)->pixels.get();
    // Still undrawn, so that a first drawing at another size is decoded afresh rather than scaled from the full size.
    cache().insert(keyOf(id_, size), new QImage(pixels), pixels.sizeInBytes());
}

QImage ImageSource::fullSizePixels() {
    if (const QImage* kept = cache().object(keyOf(id_, pixelSize_))) {
        return *kept;
    }
    QImage pixels = decodeAt(pixelSize_);
    keep(pixelSize_, pixels);
    return pixels;
}

ImageSource::Decoder& ImageSource::seek(int frame) {
    if (playbackAhead_.valid()) {
        playback_ = playbackAhead_.get();
    }
    if (!playback_ || playback_->frame > frame) {
        playback_ = std::make_unique<Decoder>(*this);
    }
    for (; playback_->frame < frame; ++playback_->frame) {
        playback_->pixels = premultiplied(playback_->reader.read());
        playback_->shown = {};
    }
    return *playback_;
}

}  // namespace nv::platform
