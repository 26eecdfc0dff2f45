#pragma once

#include "platform/views/image.h"
#include "platform/views/view.h"

namespace nv::platform {

/// A picture stretched over the frame. An animated one plays while it is visible. It passes touches on by default.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, Image image = {});

    const Image& image() const;
    void setImage(Image image);
};

}  // namespace nv::platform
