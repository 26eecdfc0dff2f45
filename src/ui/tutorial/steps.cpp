#include "ui/tutorial/steps.h"

#include <algorithm>

#include "ui/widgets/notched_screen.h"

namespace nv {
namespace {

using Delegate = NVNoviceGuidanceDelegate;

// Step one, measured from the anchor.
constexpr Rect kDestination{263, 128, 113, 113};
constexpr Rect kDestinationPrompt{404, 147, 320, 80};

/// What step three marks of the property editor.
struct PropertyEditorMarks {
    double listsWidth;
    double buttonsWidth;
};

constexpr PropertyEditorMarks kStandardMarks{529, 295};
constexpr PropertyEditorMarks kNotchedMarks{560, 310};
constexpr double kTopBarHeight = 91;

}  // namespace

NVNoviceGuidanceFirstKeyView::NVNoviceGuidanceFirstKeyView(Point anchor, ControllerKind kind)
    : DragStepView(&Delegate::showSecondView) {
    // The anchor may be a key in the screen's corner, or stem from a larger window.
    const Point start{std::min(anchor.x, bounds().right() - u_(kDestinationPrompt.right())),
                      std::min(anchor.y, bounds().bottom() - u_(kDestination.bottom()))};
    addDemoKey(start, kind);
    addHint(u_(0, 0, 230, 146).translated(start), "novice_guidabce_line");
    addHint(u_(124, 113, 88, 129).translated(start), kDraggingHandPicture);
    destinationImg_ = addPicture(veil(), u_(kDestination).translated(start),
                                 kind == ControllerKind::KeyboardMouse ? "vantamap_km_front_leftmouse_end_backImg"
                                                                       : "novice_guidabce_destination_backImg");
    addBacking(destinationImg_->frame(), destinationImg_->frame().width / 2);
    addPrompt(u_(kDestinationPrompt).translated(start), "将图标拖动到指示位置\n可以调整按键位置", "调整按键位置");
    addSkip(topCorner());
}

NVNoviceGuidanceSecondKeyView::NVNoviceGuidanceSecondKeyView(ControllerKind kind) {
    const Point key = movedKeyCenter();
    addPicture(veil(), Rect::around(key, u_(kHaloSize)), kHaloPicture);
    addTapTarget(Rect::around(key, u_(kEnlargedKeySize)), demoKeyPicture(kind), &Delegate::showThirdView);
    addPicture(veil(), u_(-20, 10, 84, 125).translated(key), kTappingHandPicture);
    addPrompt(u_(-420, 0, 270, 80).translated(key), "点击放大的图标\n可以设置映射属性", "设置映射属性");
    addSkip(topCorner());
}

NVNoviceGuidanceThirdKeyView::NVNoviceGuidanceThirdKeyView() {
    const auto [lists, buttons] = isNotchedScreen() ? kNotchedMarks : kStandardMarks;
    const double width = u_.toUnits(bounds().width);
    const double height = u_.toUnits(bounds().height);
    addTapTarget(u_(0, kTopBarHeight, lists, height - kTopBarHeight), "novice_guidabce_left3_backImg",
                 &Delegate::showFourthView);
    addTapTarget(u_(width - buttons, 0, buttons, kTopBarHeight), "novice_guidabce_cancel_ok_backImg",
                 &Delegate::showFourthView);
    addPicture(veil(), u_(lists + 13, 395, 125, 84), "novice_guidabce_hand3_backImg");
    addPrompt(u_(lists + 164, 397, 224, 80), "点击左侧可以\n切换分类选择属性", "选择属性");
    addSkip(bottomCorner());
}

NVNoviceGuidanceFourthKeyView::NVNoviceGuidanceFourthKeyView(Point trashPoint, ControllerKind kind)
    : DragStepView(&Delegate::showFifthView), trashPoint_(trashPoint) {
    const Point key = movedKeyCenter();
    addDemoKey(key, kind);
    addHint(u_(-290, -332, 290, 307).translated(key), "novice_guidabce4_line");
    addHint(u_(-350, -325, 88, 129).translated(key), kDraggingHandPicture);
    addPrompt(u_(-370, -189, 250, 80).translated(key), "把不用的按键\n拖到垃圾桶", "垃圾桶");
    addSkip(topCorner());
    addHint(Rect::around(trashPoint, u_.size(400, 299)), "novice_guidabce_red_circle_backImg");
    addHint(Rect::around(trashPoint, u_.size(100, 100)), "novice_guidabce_red_dashed_backImg");
    trashCanBackImg_ = addPicture(veil(), Rect::around(trashPoint, u_(kRestingKeySize)), "trash");
    addBacking(trashCanBackImg_->frame(), trashCanBackImg_->frame().width / 2);
}

/// The trash grows under the key, so it is harder to leave than to enter. The finger counts as well as the key's
/// centre, which is further from the finger than the small trash reaches.
void NVNoviceGuidanceFourthKeyView::keyDidMove(Point finger) {
    const Rect trash = trashCanBackImg_->frame();
    isLit_ = trash.contains(keyCenter()) || trash.contains(finger);
    trashCanBackImg_->setFrame(Rect::around(trashPoint_, u_(isLit_ ? kEnlargedKeySize : kRestingKeySize)));
}

NVNoviceGuidanceFifthKeyView::NVNoviceGuidanceFifthKeyView(Rect applyButton) {
    const Point center = applyButton.center();
    addTapTarget(applyButton, "btn_setting_modify", &Delegate::showSixthView);
    addPicture(veil(), Rect::around(center, u_(kHaloSize)), "novice_guidabce_double_circle_backImg");
    addPicture(veil(), u_(-34, 40, 84, 125).translated({center.x, applyButton.y}), kTappingHandPicture);
    addPrompt(u_(-200, 440, 340, 80).translated({center.x, 0}), "设置好以后，点击“应用” \n试试效果吧！", "“应用”");
    addCornerButton(bottomCorner(), "novice_guidabce_finish_backImg", &Delegate::showSixthView);
}

}  // namespace nv
