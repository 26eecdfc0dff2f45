#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// The pointer that the engine moves over the game. Its top-left corner is its point; it never takes touches.
class FlyMouseCursor {
public:
    explicit FlyMouseCursor(View& parent);

    /// Shows the cursor above everything else, at fractions of the screen's sides.
    void show(Point position, bool clicking);
    void hide() { flymouse_->setHidden(true); }
    void bringToFront() { flymouse_->bringToFront(); }
    bool isVisible() const { return !flymouse_->isHidden(); }

private:
    Image picture_;
    Image clickPicture_;
    ImageView* flymouse_;
};

}  // namespace nv
