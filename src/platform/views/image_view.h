#pragma once

#include "platform/core/run_loop.h"
#include "platform/views/image.h"
#include "platform/views/view.h"

namespace nv::platform {

/// A picture stretched over the frame. An animated one plays while it is visible. It passes touches on by default.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, Image image = {});

    const Image& image() const { return image_; }
    void setImage(Image image);

    ViewContent content() const override;

protected:
    void draw(Canvas& canvas) const override;
    void listPictures(PictureBatch& batch) const override;
    int drawnLayerCount() const override { return 1; }
    void visibilityChanged() override;

private:
    void scheduleNextFrame();

    Image image_;
    int shownFrame_ = 0;
    Timer frameTimer_;
};

}  // namespace nv::platform
