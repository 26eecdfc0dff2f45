#include "platform/views/pixels.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "platform/core/game_signals.h"

namespace nv::platform {
namespace {

constexpr int kOpaque = 255;
/// Qt converts a picture of fewer pixels on the calling thread.
constexpr qsizetype kMostPixelsConvertedAtOnce = qsizetype{1} << 16;

constexpr int kChannels = 4;
/// Fewer are not worth a thread of their own.
constexpr qsizetype kLeastPixelsPerBand = 200'000;
/// So that the game keeps some.
constexpr int kMostCores = 8;
/// A smaller picture is not worth a mapping of its own, and the cache holds too many of them for a mapping each.
constexpr qsizetype kLeastMappedBytes = qsizetype{16} << 10;
constexpr int kPaletteSize = 256;

struct Mapping {
    void* data;
    qsizetype bytes;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->data, mapping->bytes);
    delete mapping;
}

/// The four channels of a pixel, whatever their order, each added up in a lane of its own.
using Channels = float __attribute__((vector_size(kChannels * sizeof(float))));

Channels channelsAt(const std::vector<float>& row, std::size_t x) {
    Channels channels;
    std::memcpy(&channels, &row[kChannels * x], sizeof(channels));
    return channels;
}

void putChannels(std::vector<float>& row, std::size_t x, Channels channels) {
    std::memcpy(&row[kChannels * x], &channels, sizeof(channels));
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

/// Each new row is made of whole old ones, so that bands of them can be made apart.
struct Scaling {
    const QImage& source;
    Contributions columns;
    Contributions rows;
    uchar* bits;
    qsizetype bytesPerLine;
    const std::atomic<bool>* givesUp;

    void makeRows(int top, int bottom) const;
};

void Scaling::makeRows(int top, int bottom) const {
    // Plain numbers, which the compiler adds up many at a time.
    std::vector<float> row(std::size_t{kChannels} * source.width());
    std::vector<float> shown(std::size_t{kChannels} * columns.first.size());
    for (int y = top; y < bottom; ++y) {
        if (givesUp && givesUp->load(std::memory_order_relaxed)) {
            return;
        }
        std::ranges::fill(row, 0);
        for (int index = 0; index < rows.count; ++index) {
            const uchar* line = source.constScanLine(rows.first[y] + index);
            const float weight = rows.weights[std::size_t{static_cast<unsigned>(y * rows.count + index)}];
            for (std::size_t channel = 0; channel < row.size(); ++channel) {
                row[channel] += line[channel] * weight;
            }
        }
        for (std::size_t x = 0; x < columns.first.size(); ++x) {
            const float* weights = &columns.weights[x * columns.count];
            Channels sums{};
            for (int index = 0; index < columns.count; ++index) {
                sums += channelsAt(row, columns.first[x] + index) * weights[index];
            }
            putChannels(shown, x, sums);
        }
        uchar* line = bits + y * bytesPerLine;
        for (std::size_t channel = 0; channel < shown.size(); ++channel) {
            line[channel] = static_cast<uchar>(shown[channel] + 0.5F);
        }
    }
}

/// The colours of a palette picture, as Qt reads them: a grey ramp without a table, the last colour past its end.
std::array<QRgb, kPaletteSize> paletteOf(const QImage& pixels, QImage::Format format) {
    std::array<QRgb, kPaletteSize> palette{};
    const QList<QRgb> table = pixels.colorTable();
    for (int index = 0; index < kPaletteSize; ++index) {
        palette[index] = table.isEmpty()             ? qRgb(index, index, index)
                         : index < std::ssize(table) ? table[index]
                                                     : table.back();
    }
    if (format == QImage::Format_ARGB32_Premultiplied) {
        premultiply(palette);
    } else {
        for (QRgb& colour : palette) {
            colour |= qRgba(0, 0, 0, kOpaque);
        }
    }
    return palette;
}

/// Straight into memory of the picture's own, with no conversion of Qt's in between.
QImage fromPalette(const QImage& pixels, QImage::Format format) {
    const std::array<QRgb, kPaletteSize> palette = paletteOf(pixels, format);
    QImage result = newPixels(pixels.size(), format);
    for (int y = 0; y < result.height(); ++y) {
        const uchar* from = pixels.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            to[x] = palette[from[x]];
        }
    }
    return result;
}

/// In bands that Qt keeps on this thread.
QImage converted(const QImage& pixels, QImage::Format format) {
    const int width = pixels.width();
    const int height = pixels.height();
    if (pixels.format() == QImage::Format_Indexed8 &&
        (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32)) {
        return fromPalette(pixels, format);
    }
    if (pixels.format() == format || qsizetype{width} * height <= kMostPixelsConvertedAtOnce) {
        return pixels.convertToFormat(format);
    }
    QImage result = newPixels(pixels.size(), format);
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

QImage newPixels(QSize size, QImage::Format format) {
    const qsizetype bytesPerLine =
        (qsizetype{size.width()} * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (size.isEmpty() || bytes < kLeastMappedBytes) {
        return {size, format};
    }
    void* data =
        mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        return {size, format};
    }
    return {static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine, format, unmap,
            new Mapping{data, bytes}};
}

// Twice as fast where the processor has wider registers.
int coresForDrawing() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostCores);
}

QImage scaled(const QImage& pixels, QSize size, int threads, const std::atomic<bool>* givesUp) {
    if (pixels.isNull() || pixels.size() == size) {
        return pixels;
    }
    const QImage source = premultiplied(pixels);
    QImage result = newPixels(size, source.format());
    if (result.isNull()) {
        return result;
    }
    const Scaling scaling{source,
                          contributions(source.width(), size.width()),
                          contributions(source.height(), size.height()),
                          result.bits(),
                          result.bytesPerLine(),
                          givesUp};
    const int bands = std::clamp(static_cast<int>(qsizetype{size.width()} * size.height() / kLeastPixelsPerBand), 1,
                                 std::max(1, threads));
    std::vector<std::future<void>> helpers;
    {
        const OurThreadsBlockGameSignals blocking;
        for (int band = 1; band < bands; ++band) {
            helpers.push_back(std::async(std::launch::async, [&scaling, band, bands, height = size.height()] {
                scaling.makeRows(height * band / bands, height * (band + 1) / bands);
            }));
        }
    }
    scaling.makeRows(0, size.height() / bands);
    helpers.clear();
    if (givesUp && givesUp->load(std::memory_order_relaxed)) {
        return {};
    }
    return result;
}

}  // namespace nv::platform
