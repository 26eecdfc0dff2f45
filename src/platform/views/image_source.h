#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/views/picture_pool.h"

namespace nv::platform {

/// The encoded picture behind an Image. Decoded pixels are kept only at the sizes at which they are drawn, in one
/// cache of bounded size. Internal to the platform layer.
class ImageSource : public std::enable_shared_from_this<ImageSource> {
public:
    /// Takes either a file name or bytes, and reads only the picture's header.
    ImageSource(QString file, QByteArray bytes, std::string name, double density);
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;
    /// Takes its pixels out of the cache, where nothing could ask for them any longer.
    ~ImageSource();

    /// False for what is no picture, or an unreasonably large one.
    bool isValid() const;
    /// Whether the pixels can be decoded too.
    bool isIntact();

    const std::string& name() const { return name_; }
    Size size() const { return Size{1.0 * pixelSize_.width(), 1.0 * pixelSize_.height()} * (1 / density_); }
    int frameCount() const { return frameCount_; }
    double frameDuration(int frame);

    /// The best pixels to draw over that many: as many, unless they are very many.
    QImage pixelsFor(Size size, int frame);

    /// The steps of pixelsFor for a picture's first drawing. decodeAt may run on any thread.
    bool needsDecodingAt(QSize size) const;
    qint64 pixelCount() const { return qint64{pixelSize_.width()} * pixelSize_.height(); }
    QSize preparedSize(Size size) const;
    /// Its scaling may be shared out among that many threads. Counted by picturesDecodedOnDemand.
    QImage decodeAt(QSize size, int threads = 1) const;
    void keep(QSize size, const QImage& pixels);

    /// Has the picture decoded at that size by the pool, to be kept for its first drawing. A drawing that comes
    /// sooner waits for those pixels rather than decode them again.
    void decodeAhead(QSize size, PicturePool& pool);
    /// Whether those pixels are still being decoded ahead.
    bool isArriving(QSize size) const;

private:
    /// Reads nothing once its decode is given up, so that the reader fails at its next read.
    template <typename Device>
    class GivingUp final : public Device {
    public:
        const std::atomic<bool>* givesUp = nullptr;

    protected:
        qint64 readData(char* data, qint64 most) override {
            return givesUp && givesUp->load(std::memory_order_relaxed) ? -1 : Device::readData(data, most);
        }
    };

    /// A pass through the frames.
    struct Decoder {
        explicit Decoder(const ImageSource& source, const std::atomic<bool>* givesUp = nullptr);

        GivingUp<QBuffer> buffer;
        GivingUp<QFile> file;
        QImageReader reader;
        int frame = -1;
        QImage pixels;
        /// The frame at the size at which it was last drawn.
        QImage shown;
    };

    /// Pixels on their way from another thread.
    struct Ahead {
        QSize size;
        std::shared_future<QImage> pixels;
    };

    /// decodeAt without being counted, for the threads that decode ahead. Once `givesUp` is set, it stops at its next
    /// read or row, with no pixels.
    QImage decodePixels(QSize size, int threads = 1, const std::atomic<bool>* givesUp = nullptr) const;
    QImage fullSizePixels();
    Decoder& seek(int frame);
    /// Back on the main thread: the pixels decoded ahead go into the cache, where they wait for their drawing.
    void settleAhead(QSize size);
    void playAhead(QSize size, PicturePool& pool);

    QString file_;
    QByteArray bytes_;
    std::string name_;
    double density_;
    quint64 id_;
    QByteArray format_;
    QSize pixelSize_;
    int frameCount_ = 1;
    bool wasDrawn_ = false;
    std::optional<Ahead> ahead_;
    std::unique_ptr<Decoder> playback_;
    /// At its first frame.
    std::future<std::unique_ptr<Decoder>> playbackAhead_;
};

}  // namespace nv::platform
