#pragma once

#include <cstddef>
#include <vector>

#include "platform/views/image_view.h"

namespace nv::platform {

/// An animation of pictures that move over a still scene, which is the view's own picture. A step changes only the
/// pictures that move, so that only where they were and are is drawn again. Every picture of every step is decoded on
/// other threads when the view first shows, and the scene appears a moment later, once they are ready, over its
/// background colour until then. Positions are in the scene's own points, which the frame stretches. It plays while it
/// is visible, and passes touches on.
class SceneAnimationView final : public ImageView {
public:
    /// A picture over the scene, by its top left. The null image leaves its layer empty.
    struct Sprite {
        Image image;
        Point origin;
    };

    /// Its sprites lie back to front, each in a layer of its own that keeps its place from step to step.
    struct Step {
        double seconds = 0;
        std::vector<Sprite> sprites;
    };

    SceneAnimationView(Rect frame, Image scene, std::vector<Step> steps);

protected:
    void layoutSubviews() override { show(shownStep_); }
    void draw(Canvas& canvas) const override;
    void listPictures(PictureBatch& batch) const override;
    void visibilityChanged() override;

private:
    /// Points of the frame for each of the scene.
    double scale() const;
    void show(std::size_t step);
    void appear();
    void scheduleNextStep();

    std::vector<Step> steps_;
    std::vector<ImageView*> layers_;
    std::size_t shownStep_ = 0;
    bool hasAppeared_ = false;
    Timer stepTimer_;
};

}  // namespace nv::platform
