#pragma once

#include <QImage>
#include <atomic>
#include <span>

/// What is done to decoded pixels before they are drawn, all of it on the calling thread: Qt would hand a large
/// picture's conversion and smooth scaling to the game's thread pool, whatever thread asks. Internal to the platform
/// layer.
namespace nv::platform {

void premultiply(std::span<QRgb> pixels);

/// Uninitialised pixels. A large picture lives in memory of its own, which goes back to the system with its last copy:
/// the heap of a decoding thread would keep megabytes that nothing uses once the picture has gone.
QImage newPixels(QSize size, QImage::Format format);

/// In a format that the painter draws without converting it again.
QImage premultiplied(QImage pixels);

/// As many as a drawing that waits for its pictures shares their work out among, the calling thread among them.
int coresForDrawing();

/// Each new pixel averages the ones that it covers, or blends the nearest two where the picture grows. A large picture
/// may be shared out among more threads of our own, the calling one among them. Once `givesUp` is set, no more rows are
/// made, and there are no pixels.
QImage scaled(const QImage& pixels, QSize size, int threads = 1, const std::atomic<bool>* givesUp = nullptr);

}  // namespace nv::platform
