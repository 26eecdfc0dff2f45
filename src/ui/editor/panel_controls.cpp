#include "ui/editor/panel_controls.h"

#include <utility>

#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kButtonSize{66, 66};
constexpr Point kSettingsOffset{0, 110};
constexpr double kOpenTrashScale = 2.5;

}  // namespace

PanelControls::PanelControls(View& editor, ControllerKind kind, SidePanel& panel, IconBoard& board, TipLine& tips,
                             Action onBtnFunctionSetting)
    : panel_(panel), board_(board), tips_(tips), btnOpen_(editor.add<Button>()) {
    onPress(*btnOpen_, [this] { onClickSwitch(); });
    showSwitch(true);
    if (kind != ControllerKind::Keypad) {
        const Scale u = Scale::editor();
        btnSetting_ =
            addPictureButton(editor, Rect::around(panel.frame().origin() + u(kSettingsOffset), u(kButtonSize)),
                             "vantamap_setting", std::move(onBtnFunctionSetting));
    }
}

void PanelControls::onClickSwitch() {
    foldedByPlayer_ = !foldedByPlayer_;
    setPanelShown(panel_.isHidden());
    showSwitch(!panel_.isHidden());
}

void PanelControls::showTrash(bool open) {
    setSwitchLook(open ? "trashOn" : "trash", open ? kOpenTrashScale : 1);
}

void PanelControls::endDrag() {
    if (!foldedByPlayer_) {
        setPanelShown(true);
    }
    showSwitch(!panel_.isHidden());
}

void PanelControls::hideSettingPanelAll() {
    setPanelShown(false);
    tips_.setHidden(true);
    btnOpen_->setHidden(true);
    board_.hideAll();
}

void PanelControls::showSettingPanelAll() {
    tips_.setHidden(false);
    btnOpen_->setHidden(false);
    setPanelShown(true);
    showSwitch(true);
}

void PanelControls::setPanelShown(bool shown) {
    if (shown != panel_.isHidden()) {
        return;
    }
    panel_.setHidden(!shown);
    if (btnSetting_) {
        btnSetting_->setHidden(!shown);
    }
    board_.showPage(shown ? std::optional(panel_.page()) : std::nullopt);
}

void PanelControls::showSwitch(bool open) {
    setSwitchLook(open ? "btn_setting_close" : "btn_setting_open", 1);
}

void PanelControls::setSwitchLook(std::string_view picture, double scale) {
    setPicture(*btnOpen_, picture);
    btnOpen_->setFrame(Rect::around(panel_.frame().origin(), Scale::editor()(kButtonSize) * scale));
}

}  // namespace nv
