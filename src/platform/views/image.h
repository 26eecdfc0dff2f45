#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/geometry.h"

namespace nv::platform {

class ImageSource;

/// An immutable picture, still or animated, that is cheap to copy. The null image draws nothing.
class Image {
public:
    Image() = default;

    /// Reads a PNG, JPEG or GIF file that has `density` pixels per point; null when that fails.
    /// The pixels are decoded when they are first drawn.
    static Image load(const Path& file, std::string name, double density = 1);

    /// Decodes downloaded bytes; null when they are no picture, or an unreasonably large one.
    static Image decode(std::string_view bytes, std::string name);

    explicit operator bool() const { return data_ != nullptr; }

    /// Copies of one image are equal.
    friend bool operator==(const Image&, const Image&) = default;

    /// What scripts and tests know the picture by. Empty for the null image.
    const std::string& name() const;

    /// In points.
    Size size() const;

    /// More than one for an animated picture.
    int frameCount() const;
    /// In seconds.
    double frameDuration(int frame) const;

private:
    friend class Canvas;
    friend class PictureBatch;

    std::shared_ptr<ImageSource> data_;
};

/// Whether pictures are still being decoded ahead, so that virtual time can wait for them too.
bool hasPicturesDecodingAhead();

/// How many times a picture has been decoded because it was wanted at once rather than ahead, so that a test can tell
/// that a screen found its pictures ready: its first drawing then adds nothing.
int picturesDecodedOnDemand();

}  // namespace nv::platform
