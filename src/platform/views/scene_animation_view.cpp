#include "platform/views/scene_animation_view.h"

#include <algorithm>

#include "platform/views/picture_batch.h"

namespace nv::platform {
namespace {

/// Mostly enough for the pictures to be decoded on other threads, and too short for a player to miss the scene.
constexpr double kPicturesDelay = 3.0 / kFramesPerSecond;

}  // namespace

SceneAnimationView::SceneAnimationView(Rect frame, Image scene, std::vector<Step> steps)
    : ImageView(frame, std::move(scene)), steps_(std::move(steps)) {
    setClipsToBounds(true);
    std::size_t layers = 0;
    for (const Step& step : steps_) {
        layers = std::max(layers, step.sprites.size());
    }
    while (layers_.size() < layers) {
        layers_.push_back(add<ImageView>());
    }
    show(0);
}

void SceneAnimationView::draw(Canvas& canvas) const {
    if (hasAppeared_) {
        ImageView::draw(canvas);
    }
}

/// All at once, so that no step waits for a picture of its own.
void SceneAnimationView::listPictures(PictureBatch& batch) const {
    ImageView::listPictures(batch);
    for (const Step& step : steps_) {
        for (const Sprite& sprite : step.sprites) {
            batch.add(sprite.image, sprite.image.size() * scale());
        }
    }
}

void SceneAnimationView::visibilityChanged() {
    ImageView::visibilityChanged();
    if (hasAppeared_ || !isShown()) {
        scheduleNextStep();
        return;
    }
    // The game's frames go on meanwhile: the scene waits for its pictures rather than a frame for them.
    preparePicturesAhead();
    stepTimer_.startOnce(kPicturesDelay, [this] { appear(); });
}

void SceneAnimationView::appear() {
    // On a busy machine they may take longer than those frames, and the scene waits rather than a frame.
    if (arePicturesArriving()) {
        stepTimer_.startOnce(1.0 / kFramesPerSecond, [this] { appear(); });
        return;
    }
    hasAppeared_ = true;
    setNeedsDisplay();
    show(shownStep_);
    scheduleNextStep();
}

double SceneAnimationView::scale() const {
    return image() ? bounds().width / image().size().width : 1;
}

void SceneAnimationView::show(std::size_t step) {
    if (step >= steps_.size()) {
        return;
    }
    shownStep_ = step;
    const std::vector<Sprite>& sprites = steps_[step].sprites;
    for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
        ImageView& view = *layers_[layer];
        const bool isEmpty = layer >= sprites.size() || !sprites[layer].image;
        view.setHidden(isEmpty || !hasAppeared_);
        if (!isEmpty) {
            view.setImage(sprites[layer].image);
            view.setFrame(Rect::at(sprites[layer].origin * scale(), sprites[layer].image.size() * scale()));
        }
    }
}

void SceneAnimationView::scheduleNextStep() {
    if (steps_.size() < 2 || !isShown()) {
        stepTimer_.cancel();
        return;
    }
    stepTimer_.startOnce(steps_[shownStep_].seconds, [this] {
        show((shownStep_ + 1) % steps_.size());
        scheduleNextStep();
    });
}

}  // namespace nv::platform
