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

    /// `onTarget` is sent when the key is let go on the target.
    explicit DragStepView(Operation onTarget) : onTarget_(onTarget) {}

    /// The key with its halos, and the two lines that cross at its centre.
    void addDemoKey(Point center, ControllerKind kind);
    /// A picture that is hidden during a drag.
    void addHint(Rect frame, std::string_view picture);

    Point keyCenter() const { return imageA_->center(); }

    virtual bool isKeyOnTarget() const = 0;
    virtual void keyDidMove(Point /*finger*/) {}

private:
    void handlePanGuestre(const Pan& pan);
    void moveKey(Point offset, Point finger);
    void dropKey();
    void placeKey(Rect frame);
    void setHintsHidden(bool hidden);

    Operation onTarget_;
    View* verticalLine_ = nullptr;
    View* horizontalLine_ = nullptr;
    ImageView* imageA_ = nullptr;
    std::vector<View*> hints_;
    Rect startFrame_;
};

}  // namespace nv
