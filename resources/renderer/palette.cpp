#include "palette.h"

#include <algorithm>
#include <span>
#include <unordered_map>

namespace nv::artwork {
namespace {

/// The most frequent first.
QList<QRgb> mostFrequentColors(const QImage& image) {
    std::unordered_map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (const QRgb color : std::span(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width())) {
            ++counts[color];
        }
    }
    QList<QRgb> colors;
    for (const auto& [color, count] : counts) {
        colors.append(color);
    }
    std::ranges::sort(colors, {}, [&](QRgb color) { return std::pair(-counts[color], color); });
    colors.resize(std::min<qsizetype>(colors.size(), kPaletteSize));
    return colors;
}

}  // namespace

QImage withPalette(const QImage& image) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    return straight.convertToFormat(QImage::Format_Indexed8, mostFrequentColors(straight), Qt::ThresholdDither);
}

}  // namespace nv::artwork
