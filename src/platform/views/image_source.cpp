#include "platform/views/image_source.h"

#include <QCache>
#include <QFile>
#include <algorithm>
#include <utility>

namespace nv::platform {
namespace {

constexpr double kMostPixels = 4096.0 * 4096;
constexpr double kMostPreparedPixels = 2048.0 * 1200;
constexpr qsizetype kCacheBytes = 24 << 20;
constexpr int kLeastFrameMilliseconds = 20;
constexpr int kUsualFrameMilliseconds = 100;

using CacheKey = std::pair<quint64, std::pair<int, int>>;

QCache<CacheKey, QImage>& cache() {
    static auto& instance = *new QCache<CacheKey, QImage>(kCacheBytes);
    return instance;
}

CacheKey keyOf(quint64 id, QSize size) {
    return {id, {size.width(), size.height()}};
}

void store(const CacheKey& key, const QImage& pixels) {
    cache().insert(key, new QImage(pixels), pixels.sizeInBytes());
}

/// Naming the format spares a search through the game's plug-ins, and keeps downloads from their other decoders.
QByteArray formatOf(const QString& fileName, QByteArray start) {
    constexpr int kSignatureLength = 4;
    if (QFile file(fileName); !fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        start = file.read(kSignatureLength);
    }
    for (const auto& [signature, format] : {std::pair{"\x89PNG", "png"}, {"\xFF\xD8\xFF", "jpeg"}, {"GIF8", "gif"}}) {
        if (start.startsWith(signature)) {
            return format;
        }
    }
    return {};
}

QImage premultiplied(QImage pixels) {
    pixels.setDevicePixelRatio(1);
    pixels.convertTo(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return pixels;
}

QImage scaled(const QImage& pixels, QSize size) {
    return pixels.isNull() ? pixels : pixels.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

quint64 nextId() {
    static quint64 id = 0;
    return ++id;
}

}  // namespace

ImageSource::Decoder::Decoder(const ImageSource& source) {
    reader.setFormat(source.format_);
    reader.setAutoDetectImageFormat(false);
    if (source.file_.isEmpty()) {
        buffer.setData(source.bytes_);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(source.file_);
    }
}

ImageSource::ImageSource(QString file, QByteArray bytes, std::string name, double density)
    : file_(std::move(file)),
      bytes_(std::move(bytes)),
      name_(std::move(name)),
      density_(density),
      id_(nextId()),
      format_(formatOf(file_, bytes_)) {
    if (format_.isEmpty()) {
        return;
    }
    Decoder decoder(*this);
    pixelSize_ = decoder.reader.size();
    if (format_ == "gif") {
        frameCount_ = std::max(1, decoder.reader.imageCount());
    }
}

bool ImageSource::isValid() const {
    return density_ > 0 && !pixelSize_.isEmpty() && 1.0 * pixelSize_.width() * pixelSize_.height() <= kMostPixels;
}

bool ImageSource::isIntact() {
    return isValid() && !decodeStill(true).isNull();
}

double ImageSource::frameDuration(int frame) {
    const int delay = seek(frame).reader.nextImageDelay();
    return (delay < kLeastFrameMilliseconds ? kUsualFrameMilliseconds : delay) / 1000.0;
}

QImage ImageSource::pixelsFor(QSizeF size, int frame) {
    const QSize wanted = size.width() * size.height() <= kMostPreparedPixels ? size.toSize() : pixelSize_;
    if (frameCount_ > 1) {
        return scaled(seek(frame).pixels, wanted);
    }
    if (const QImage* prepared = cache().object(keyOf(id_, wanted))) {
        return *prepared;
    }
    // Most pictures have one size on screen. One that is wanted at another may be following a slider.
    const QImage pixels = scaled(decodeStill(std::exchange(wasDrawn_, true)), wanted);
    store(keyOf(id_, wanted), pixels);
    return pixels;
}

QImage ImageSource::decodeStill(bool keep) {
    if (const QImage* kept = cache().object(keyOf(id_, pixelSize_))) {
        return *kept;
    }
    const QImage pixels = premultiplied(Decoder(*this).reader.read());
    if (keep) {
        store(keyOf(id_, pixelSize_), pixels);
    }
    return pixels;
}

ImageSource::Decoder& ImageSource::seek(int frame) {
    if (!playback_ || playback_->frame > frame) {
        playback_ = std::make_unique<Decoder>(*this);
    }
    for (; playback_->frame < frame; ++playback_->frame) {
        playback_->pixels = premultiplied(playback_->reader.read());
    }
    return *playback_;
}

}  // namespace nv::platform
