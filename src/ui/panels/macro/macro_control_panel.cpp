#include "ui/panels/macro/macro_control_panel.h"

#include <string>

#include "ui/forms/form_controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kPanelSize{900, 230};
constexpr double kPanelTop = 176;
constexpr Color kPanelColor = Color::rgb(20, 20, 22, 166.0 / 255);
constexpr Size kSwitchSize{71, 71};
constexpr double kHintHeight = 62;

Rect panelFrame() {
    const Scale u = Scale::editor();
    return Rect::at({(longSide() - u(kPanelSize.width)) / 2, u(kPanelTop)}, u(kPanelSize));
}

}  // namespace

MacroControlPanel::MacroControlPanel(View& overlay, const Actions& actions)
    : panelView_(addBox(overlay, panelFrame(), kPanelColor)),
      btnOpen_(overlay.add<Button>(Rect::around(panelView_->frame().origin(), Scale::editor()(kSwitchSize)))) {
    createPanelViews(actions);
    onPress(*btnOpen_, [this] { onClickSwitch(); });
    updateVisibility();
}

void MacroControlPanel::createPanelViews(const Actions& actions) {
    const Scale u = Scale::editor();
    View& panel = *panelView_;
    addPictureButton(panel, u(80, 57, 60, 60), "vantamap_btn_decrease", actions.remove);
    txtActionNum_ = addValueBox(panel, {170, 57, 104, 60});
    addPictureButton(panel, u(304, 57, 60, 60), "vantamap_btn_increase", actions.add);
    addAccentButton(panel, {434, 53, 180, 68}, "完成", 31, actions.finish);
    addAccentButton(panel, {644, 52, 180, 68}, "取消", 31, actions.cancel);

    Label* hint = addLabel(panel, u(0, kPanelSize.height - kHintHeight, kPanelSize.width, kHintHeight),
                           "点击+-设置宏动作数量，点击图标设置事件", u.font(31), Color::white(), TextAlignment::Center);
    hint->setBackgroundColor(Color::white(0.1));
}

void MacroControlPanel::setActionCount(int count) {
    txtActionNum_->setText(std::to_string(count));
}

void MacroControlPanel::setGivingWay(bool givingWay) {
    givingWay_ = givingWay;
    updateVisibility();
}

void MacroControlPanel::onClickSwitch() {
    foldedByPlayer_ = !foldedByPlayer_;
    updateVisibility();
}

void MacroControlPanel::updateVisibility() {
    const bool hidden = foldedByPlayer_ || givingWay_;
    panelView_->setHidden(hidden);
    setPicture(*btnOpen_, hidden ? "btn_setting_open" : "btn_setting_close");
}

}  // namespace nv
