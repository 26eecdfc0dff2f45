#pragma once

#include <QImage>
#include <QList>

namespace nv::artwork {

constexpr int kPaletteSize = 256;

/// The most frequent colours of the images, as many as a palette holds, the most frequent first. Flat artwork has few
/// colours, so that the rest are its edges, which the nearest of these stand in for.
QList<QRgb> mostFrequentColors(const QList<QImage>& images);

/// The picture in its most frequent colours, transparency included. A game decodes that several times faster.
QImage withPalette(const QImage& image);

}  // namespace nv::artwork
