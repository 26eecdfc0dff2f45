#pragma once

#include <vector>

#include "ui/tutorial/step_view.h"

namespace nv {

/// A step whose task is to drag the demo key onto a target. The hints give way to the drag, and a key that is let go
/// anywhere else returns to its start.
class DragStepView : public NVNoviceGuidanceView {
protected:
    /// In tutorial units.
    static constexpr Size kRestingKeySize{44, 44};
    static constexpr const char* kDraggingHandPicture = "novice_guidabce_hand1_backImg";

    /// `onTarget` is sent when the key is let go with its centre on the target.
    explicit DragStepView(Operation onTarget) : onTarget_(onTarget) {}

    /// The key with its halos, and the two lines that cross at its centre.
    void addDemoKey(Point center, ControllerKind kind);
    /// A picture that is hidden during a drag.
    void addHint(Rect frame, std::string_view picture);

    virtual Rect targetFrame() const = 0;
    /// The key has moved, or has returned to its start.
    virtual void keyDidMove(Point /*center*/) {}

private:
    void handlePanGuestre(const Pan& pan);
    void moveKey(Point offset);
    void dropKey();
    void placeKey(Rect frame);
    void setHintsHidden(bool hidden);

    Operation onTarget_;
    View* verticalLine_ = nullptr;
    View* horizontalLine_ = nullptr;
    ImageView* imageA_ = nullptr;
    std::vector<View*> hints_;
    Rect startFrame_;
    /// How much of the pan's translation the key has followed.
    Point lastTouchPoint_;
};

}  // namespace nv
