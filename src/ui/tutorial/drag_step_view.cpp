#include "ui/tutorial/drag_step_view.h"

#include <algorithm>

#include "ui/widgets/colors.h"

namespace nv {
namespace {

constexpr double kLineThickness = 2;
constexpr Size kSquareSize{130, 130};

}  // namespace

void DragStepView::addDemoKey(Point center, ControllerKind kind) {
    startFrame_ = Rect::around(center, u_(kRestingKeySize));
    verticalLine_ = addBox(veil(), {center.x, 0, u_(kLineThickness), bounds().height}, colors::kAccent);
    horizontalLine_ = addBox(veil(), {0, center.y, bounds().width, u_(kLineThickness)}, colors::kAccent);
    imageA_ = addPicture(veil(), startFrame_, demoKeyPicture(kind));
    imageA_->setInteractive(true);
    imageA_->onPan([this](const Pan& pan) { handlePanGuestre(pan); });
    addHint(Rect::around(center, u_(kHaloSize)), kHaloPicture);
    addHint(Rect::around(center, u_(kSquareSize)), "novice_guidabce_square_backImg");
}

void DragStepView::addHint(Rect frame, std::string_view picture) {
    hints_.push_back(addPicture(veil(), frame, picture));
}

void DragStepView::handlePanGuestre(const Pan& pan) {
    if (pan.state == PanState::Ended) {
        dropKey();
    } else {
        moveKey(pan.delta, pan.location);
    }
}

void DragStepView::moveKey(Point offset, Point finger) {
    setHintsHidden(true);
    // The key grows from its top-left corner, out from under the finger.
    const Size size = u_(kEnlargedKeySize);
    const Point wanted = Rect::at(imageA_->frame().origin() + offset, size).center();
    placeKey(
        Rect::around({std::clamp(wanted.x, 0.0, bounds().width), std::clamp(wanted.y, 0.0, bounds().height)}, size));
    keyDidMove(finger);
    notify(&NVNoviceGuidanceDelegate::touchMove);
}

void DragStepView::dropKey() {
    setHintsHidden(false);
    notify(&NVNoviceGuidanceDelegate::touchMoveEnd);
    if (isKeyOnTarget()) {
        notify(onTarget_);
    } else {
        placeKey(startFrame_);
    }
}

void DragStepView::placeKey(Rect frame) {
    const Point center = frame.center();
    imageA_->setFrame(frame);
    verticalLine_->setOrigin({center.x, 0});
    horizontalLine_->setOrigin({0, center.y});
}

void DragStepView::setHintsHidden(bool hidden) {
    for (View* hint : hints_) {
        hint->setHidden(hidden);
    }
}

}  // namespace nv
