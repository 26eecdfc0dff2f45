#include "platform/views/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nv::platform {
namespace {

constexpr int kOpaque = 255;
/// Qt converts a picture of fewer pixels on the calling thread.
constexpr qsizetype kMostPixelsConvertedAtOnce = qsizetype{1} << 16;

constexpr int kChannels = 4;

/// The four channels of a pixel, whatever their order, each added up in a lane of its own.
using Channels = float __attribute__((vector_size(kChannels * sizeof(float))));
using PixelBytes = std::uint8_t __attribute__((vector_size(kChannels)));

Channels channelsAt(const std::vector<float>& row, std::size_t x) {
    Channels channels;
    std::memcpy(&channels, &row[kChannels * x], sizeof(channels));
    return channels;
}

void putChannels(uchar* line, std::size_t x, Channels channels) {
    const auto bytes = __builtin_convertvector(channels + 0.5F, PixelBytes);
    std::memcpy(line + kChannels * x, &bytes, kChannels);
}

/// For one axis: each new pixel is the weighted sum of as many old ones, from its first on.
struct Contributions {
    /// The same for every new pixel, so that the loops that add them up are short and even.
    int count = 0;
    std::vector<int> first;
    /// `count` for each new pixel, adding up to one.
    std::vector<float> weights;
};

/// Averages the old pixels that each new one covers, or blends the nearest two where the axis grows.
Contributions contributions(int from, int to) {
    const double step = 1.0 * from / to;
    std::vector<std::pair<int, std::vector<float>>> shares(to);
    for (int index = 0; index < to; ++index) {
        auto& [first, fractions] = shares[index];
        if (to <= from) {
            const double start = index * step;
            const double end = std::min<double>(from, start + step);
            first = static_cast<int>(start);
            for (int old = first; old < end; ++old) {
                fractions.push_back(
                    static_cast<float>((std::min<double>(end, old + 1) - std::max<double>(start, old)) / step));
            }
        } else {
            const double center = std::clamp((index + 0.5) * step - 0.5, 0.0, from - 1.0);
            first = std::max(0, std::min(static_cast<int>(center), from - 2));
            const auto share = static_cast<float>(std::clamp(center - first, 0.0, 1.0));
            fractions = from == 1 ? std::vector{1.0F} : std::vector{1 - share, share};
        }
    }
    Contributions axis;
    axis.count = static_cast<int>(
        std::ranges::max(shares, {}, [](const auto& share) { return share.second.size(); }).second.size());
    axis.weights.assign(std::size_t{static_cast<unsigned>(axis.count)} * to, 0);
    for (int index = 0; index < to; ++index) {
        const auto& [first, fractions] = shares[index];
        // Old pixels with no weight fill the span, before the first where the axis ends.
        const int padded = std::min(first, from - axis.count);
        axis.first.push_back(padded);
        std::ranges::copy(fractions, axis.weights.begin() + std::ptrdiff_t{index} * axis.count + (first - padded));
    }
    return axis;
}

/// In bands that Qt keeps on this thread.
QImage converted(const QImage& pixels, QImage::Format format) {
    const int width = pixels.width();
    const int height = pixels.height();
    if (pixels.format() == format || qsizetype{width} * height <= kMostPixelsConvertedAtOnce) {
        return pixels.convertToFormat(format);
    }
    QImage result(pixels.size(), format);
    if (result.isNull()) {
        return result;
    }
    const int bandRows = static_cast<int>(std::max<qsizetype>(1, kMostPixelsConvertedAtOnce / width));
    for (int top = 0; top < height; top += bandRows) {
        const QImage band = pixels.copy(0, top, width, std::min(bandRows, height - top)).convertToFormat(format);
        for (int row = 0; row < band.height(); ++row) {
            std::memcpy(result.scanLine(top + row), band.constScanLine(row), result.bytesPerLine());
        }
    }
    return result;
}

}  // namespace

void premultiply(std::span<QRgb> pixels) {
    for (QRgb& pixel : pixels) {
        // Artwork is mostly clear or solid, and only its edges need the arithmetic.
        if (const int alpha = qAlpha(pixel); alpha != kOpaque) {
            pixel = alpha == 0 ? 0 : qPremultiply(pixel);
        }
    }
}

QImage premultiplied(QImage pixels) {
    pixels.setDevicePixelRatio(1);
    if (pixels.format() == QImage::Format_ARGB32) {
        premultiply(std::span(reinterpret_cast<QRgb*>(pixels.bits()), pixels.sizeInBytes() / sizeof(QRgb)));
        pixels.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return pixels;
    }
    return converted(pixels, pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QImage scaled(const QImage& pixels, QSize size) {
    if (pixels.isNull() || pixels.size() == size) {
        return pixels;
    }
    const QImage source = premultiplied(pixels);
    QImage result(size, source.format());
    if (result.isNull()) {
        return result;
    }
    const Contributions columns = contributions(source.width(), size.width());
    const Contributions rows = contributions(source.height(), size.height());
    // Plain numbers, which the compiler adds up many at a time.
    std::vector<float> row(std::size_t{kChannels} * source.width());
    for (int y = 0; y < size.height(); ++y) {
        std::ranges::fill(row, 0);
        for (int index = 0; index < rows.count; ++index) {
            const uchar* line = source.constScanLine(rows.first[y] + index);
            const float weight = rows.weights[std::size_t{static_cast<unsigned>(y * rows.count + index)}];
            for (std::size_t channel = 0; channel < row.size(); ++channel) {
                row[channel] += line[channel] * weight;
            }
        }
        uchar* line = result.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const float* weights = &columns.weights[std::size_t{static_cast<unsigned>(x * columns.count)}];
            Channels sums{};
            for (int index = 0; index < columns.count; ++index) {
                sums += channelsAt(row, columns.first[x] + index) * weights[index];
            }
            putChannels(line, x, sums);
        }
    }
    return result;
}

}  // namespace nv::platform
