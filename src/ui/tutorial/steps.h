#pragma once

#include "ui/tutorial/drag_step_view.h"

namespace nv {

/// Step one: drag the demo key from the anchor to a marked place.
class NVNoviceGuidanceFirstKeyView final : public DragStepView {
public:
    NVNoviceGuidanceFirstKeyView(Point anchor, ControllerKind kind);

private:
    bool isKeyOnTarget() const override { return destinationImg_->frame().contains(keyCenter()); }

    ImageView* destinationImg_;
};

/// Step two: tap the enlarged key.
class NVNoviceGuidanceSecondKeyView final : public NVNoviceGuidanceView {
public:
    explicit NVNoviceGuidanceSecondKeyView(ControllerKind kind);
};

/// Step three, over a key's property editor: tap its lists, or its cancel and confirm buttons.
class NVNoviceGuidanceThirdKeyView final : public NVNoviceGuidanceView {
public:
    NVNoviceGuidanceThirdKeyView();
};

/// Step four: drag the demo key to the trash.
class NVNoviceGuidanceFourthKeyView final : public DragStepView {
public:
    NVNoviceGuidanceFourthKeyView(Point trashPoint, ControllerKind kind);

private:
    bool isKeyOnTarget() const override { return isLit_; }
    void keyDidMove(Point finger) override;

    Point trashPoint_;
    ImageView* trashCanBackImg_;
    /// The trash has grown to take the key.
    bool isLit_ = false;
};

/// Step five: tap the apply button. It cannot be skipped; its finish button applies too.
class NVNoviceGuidanceFifthKeyView final : public NVNoviceGuidanceView {
public:
    explicit NVNoviceGuidanceFifthKeyView(Rect applyButton);
};

}  // namespace nv
