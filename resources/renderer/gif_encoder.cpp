#include "gif_encoder.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "palette.h"

namespace nv::artwork {
namespace {

constexpr int kBitsPerPixel = 8;
static_assert(kPaletteSize == 1 << kBitsPerPixel);

/// The variable-width LZW compression of GIF's pixel data.
class LzwEncoder {
public:
    static QByteArray encode(const QImage& indexed) {
        LzwEncoder encoder;
        encoder.clear();
        for (int y = 0; y < indexed.height(); ++y) {
            for (const uchar pixel : std::span(indexed.constScanLine(y), indexed.width())) {
                encoder.add(pixel);
            }
        }
        return encoder.finish();
    }

private:
    static constexpr int kClearCode = kPaletteSize;
    static constexpr int kEndCode = kClearCode + 1;
    static constexpr int kCodeLimit = 1 << 12;
    static constexpr int kNoRun = -1;

    void add(int pixel) {
        if (run_ == kNoRun) {
            run_ = pixel;
            return;
        }
        const auto [longerRun, isNew] = codes_.try_emplace(run_ << kBitsPerPixel | pixel, nextCode_);
        if (!isNew) {
            run_ = longerRun->second;
            return;
        }
        endRun();
        run_ = pixel;
    }

    void endRun() {
        write(run_);
        if (nextCode_++ == 1 << width_) {
            ++width_;
        }
        if (nextCode_ == kCodeLimit) {
            clear();
        }
    }

    void clear() {
        write(kClearCode);
        codes_.clear();
        nextCode_ = kEndCode + 1;
        width_ = kBitsPerPixel + 1;
    }

    void write(int code) {
        pendingBits_ |= code << pendingCount_;
        for (pendingCount_ += width_; pendingCount_ >= 8; pendingCount_ -= 8) {
            bytes_.append(static_cast<char>(pendingBits_));
            pendingBits_ >>= 8;
        }
    }

    QByteArray finish() {
        endRun();
        write(kEndCode);
        return pendingCount_ > 0 ? bytes_ + static_cast<char>(pendingBits_) : bytes_;
    }

    std::unordered_map<int, int> codes_;
    int run_ = kNoRun;
    int nextCode_ = 0;
    int width_ = kBitsPerPixel + 1;
    int pendingBits_ = 0;
    int pendingCount_ = 0;
    QByteArray bytes_;
};

void writeBytes(QDataStream& out, QByteArrayView bytes) {
    out.writeRawData(bytes.data(), static_cast<int>(bytes.size()));
}

void writeSubBlocks(QDataStream& out, const QByteArray& data) {
    constexpr int kLargestBlock = 255;
    for (qsizetype start = 0; start < data.size(); start += kLargestBlock) {
        const QByteArray block = data.mid(start, kLargestBlock);
        out << quint8(block.size());
        writeBytes(out, block);
    }
    out << quint8(0);
}

void writeHeader(QDataStream& out, QSize size, const QList<QRgb>& palette) {
    constexpr quint8 kFullGlobalPalette = 0xF7;
    writeBytes(out, "GIF89a");
    out << quint16(size.width()) << quint16(size.height()) << kFullGlobalPalette << quint16(0);
    for (const QRgb color : palette) {
        out << quint8(qRed(color)) << quint8(qGreen(color)) << quint8(qBlue(color));
    }
    // The application extension that makes the animation loop.
    writeBytes(out, "\x21\xFF\x0BNETSCAPE2.0");
    writeSubBlocks(out, QByteArray::fromHex("010000"));
}

void writeFrame(QDataStream& out, const GifFrame& frame, const QList<QRgb>& palette) {
    constexpr quint8 kImageDescriptor = 0x2C;
    // The graphic control extension, for the delay in hundredths of a second.
    writeBytes(out, "\x21\xF9\x04\x04");
    out << quint16(qRound(frame.seconds * 100)) << quint16(0);

    out << kImageDescriptor << quint32(0) << quint16(frame.image.width()) << quint16(frame.image.height()) << quint8(0);
    out << quint8(kBitsPerPixel);
    writeSubBlocks(out, LzwEncoder::encode(frame.image.convertToFormat(QImage::Format_Indexed8, palette)));
}

}  // namespace

QByteArray encodeGif(const QList<GifFrame>& frames) {
    constexpr quint8 kTrailer = 0x3B;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    QList<QImage> images;
    for (const GifFrame& frame : frames) {
        images.append(frame.image);
    }
    // Every colour has its entry, used or not.
    QList<QRgb> palette = mostFrequentColors(images);
    palette.resize(kPaletteSize, qRgb(0, 0, 0));
    writeHeader(out, frames.first().image.size(), palette);
    for (const GifFrame& frame : frames) {
        writeFrame(out, frame, palette);
    }
    out << kTrailer;
    return bytes;
}

}  // namespace nv::artwork
