#include "platform/views/image_view.h"

#include "platform/views/canvas.h"
#include "platform/views/picture_batch.h"

namespace nv::platform {

ImageView::ImageView(Rect frame, Image image) : View(frame), image_(std::move(image)) {
    setInteractive(false);
}

void ImageView::setImage(Image image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    shownFrame_ = 0;
    setNeedsDisplay();
    scheduleNextFrame();
}

ViewContent ImageView::content() const {
    return image_ ? ViewContent{.pictures = {image_.name()}} : ViewContent{};
}

void ImageView::draw(Canvas& canvas) const {
    canvas.drawImage(image_, bounds(), shownFrame_);
}

void ImageView::listPictures(PictureBatch& batch) const {
    batch.add(image_, bounds().size());
}

void ImageView::visibilityChanged() {
    scheduleNextFrame();
}

void ImageView::scheduleNextFrame() {
    if (image_.frameCount() < 2 || !isShown()) {
        frameTimer_.cancel();
        return;
    }
    frameTimer_.startOnce(image_.frameDuration(shownFrame_), [this] {
        shownFrame_ = (shownFrame_ + 1) % image_.frameCount();
        setNeedsDisplay();
        scheduleNextFrame();
    });
}

}  // namespace nv::platform
