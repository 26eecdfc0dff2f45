#pragma once

#include <QImage>
#include <QList>

namespace nv::artwork {

constexpr int kPaletteSize = 256;

/// The picture in its most frequent colours, as many as a palette holds, transparency included. A game decodes that
/// several times faster. Flat artwork has few colours, so that the rest are its edges, which the nearest of these
/// stand in for.
QImage withPalette(const QImage& image);

}  // namespace nv::artwork
