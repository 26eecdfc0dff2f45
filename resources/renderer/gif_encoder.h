#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace nv::artwork {

struct GifFrame {
    /// Opaque, and as large as the other frames.
    QImage image;
    double seconds = 0;
};

/// A GIF that loops for ever; Qt reads the format but does not write it. It keeps the 256 most frequent colours, which
/// suits flat artwork.
QByteArray encodeGif(const QList<GifFrame>& frames);

}  // namespace nv::artwork
