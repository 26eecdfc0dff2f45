#include "ui/panels/settings/fly_mouse_page.h"

namespace nv {
namespace {

constexpr StepperRow::Layout kSensitivityRow{
    {76, 154, 63, 63}, {208, 149, 366, 64}, {645, 154, 63, 63}, {750, 157, 104, 57}};
constexpr double kFirstKeyRowTop = 336;

/// What differs between a gamepad's fly mouse and a real mouse's pointer.
struct Variant {
    const char* sensitivityTitle;
    /// Null without toggle keys.
    const char* toggleTitle;
    const char* holdTitle;
    const char* description;
    double pages;
};

constexpr Variant kGamepad{
    .sensitivityTitle = "飞鼠灵敏度",
    .toggleTitle = nullptr,
    .holdTitle = "飞鼠开关键（按住开启，松开关闭）",
    .description = "飞鼠开关键\n\n设置后按住按键开启飞鼠，松开按键关闭飞鼠。手柄RT键为确定键。",
    .pages = 1,
};

constexpr Variant kKeyboardMouse{
    .sensitivityTitle = "鼠标灵敏度",
    .toggleTitle = "鼠标开关键（点击开启，点击关闭）",
    .holdTitle = "鼠标开关键（按住开启，松开关闭）",
    .description =
        "点击开启，点击关闭\n\n设置后点击按键可以开启/关闭鼠标指针。开启后鼠标左键是确定键。\n\n\n"
        "按住开启，松开关闭\n\n设置后按住按键可以开启鼠标，松开按键关闭鼠标。开启后鼠标左键是确定键。",
    .pages = 1.2,
};

const Variant& variantFor(const KeyNaming& naming) {
    return naming.peripheralMode == ControllerKind::KeyboardMouse ? kKeyboardMouse : kGamepad;
}

}  // namespace

FlyMousePage::FlyMousePage(Size paneSize, const NVCFGPropertyMouse& mouse, const KeyNaming& naming, KeyCapture& capture)
    : SettingsPage(paneSize, variantFor(naming).description, variantFor(naming).pages) {
    const Variant& variant = variantFor(naming);
    addHeading(*this, 68, variant.sensitivityTitle);
    // An unset sensitivity shows the one that it plays at, and keeps it through a confirm.
    sensitivity_ = add<StepperRow>(kSensitivityRow, StepperRow::kStrength, playedCursorSensitivity(mouse.senty));
    sensitivity_->addEndCaptions(228, "慢", "快");

    double top = kFirstKeyRowTop;
    if (variant.toggleTitle) {
        toggleKeys_ = add<SwitchKeyRow>(top, variant.toggleTitle, mouse.turn_on, naming, capture);
        top += SwitchKeyRow::kPitch;
    }
    holdKeys_ = add<SwitchKeyRow>(top, variant.holdTitle, mouse.hold, naming, capture);
}

NVCFGPropertyMouse FlyMousePage::record() const {
    NVCFGPropertyMouse mouse{.senty = sensitivity_->value(), .hold = holdKeys_->keys()};
    if (toggleKeys_) {
        mouse.turn_on = mouse.turn_off = toggleKeys_->keys();
    }
    return mouse;
}

}  // namespace nv
