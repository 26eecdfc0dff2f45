#include "ui/menu/icon_switch_panel.h"

#include "config/preferences.h"

namespace nv {
namespace {

constexpr Color kTextColor = Color::grey(0.3);
constexpr Color kBlue = Color::rgb(18, 183, 245);
constexpr Color kPressedBlue = Color::rgb(123, 215, 250);
constexpr Color kSeparatorColor = Color::grey(0.8, 0.9);

// In points.
constexpr double kCornerRadius = 8;
constexpr double kSeparatorHeight = 1;

// In dialog units.
constexpr Size kCardSize{448, 320};
constexpr Point kSwitch{371, 19};
constexpr Rect kBackButton{20, 262, 408, 48};
constexpr double kSeparatorTops[] = {70, 251};

struct Text {
    Rect frame;
    const char* text;
    double fontSize;
    Color color = kTextColor;
};

constexpr Text kHeader[] = {
    {{30, 5, 200, 12}, "20200402", 10},
    {{30, 0, 200, 70}, "图标开关", 16},
};

/// These make way for the upper separator.
constexpr Text kExplanation[] = {
    {{30, 80, 200, 20}, "说明", 16},
    {{30, 110, 388, 20}, "打开图标开关后，游戏中可以通过以下方式隐藏手柄图标：", 14},
    {{30, 140, 388, 20}, "1、Dravon系列下压左摇杆", 14, kBlue},
    {{30, 170, 388, 20}, "2、Pimo点击Logo键", 14, kBlue},
    {{30, 200, 388, 20}, "关闭图标开关后，游戏中不会再弹出映射图标", 14},
};

void addText(View& card, const Text& text, Point shift = {}) {
    const Scale u = Scale::dialog();
    addLabel(card, u(text.frame).translated(shift), text.text, u.boldFont(text.fontSize), text.color);
}

}  // namespace

NVOldFunctionSetting::NVOldFunctionSetting() : CardPanel(&Scale::dialog, kCardSize) {
    const Scale u = Scale::dialog();
    card().setBackgroundColor(Color::white());
    card().setCornerRadius(kCornerRadius);
    for (const Text& text : kHeader) {
        addText(card(), text);
    }
    for (const Text& text : kExplanation) {
        addText(card(), text, {0, kSeparatorHeight});
    }
    for (const double top : kSeparatorTops) {
        addBox(card(), {0, u(top), u(kCardSize.width), kSeparatorHeight}, kSeparatorColor);
    }
    btnSwitch_ = card().add<SwitchButton>(u(kSwitch), preferences().settings().getSwitchIconVisibility());
    createBackButton();
}

void NVOldFunctionSetting::createBackButton() {
    const Scale u = Scale::dialog();
    Button* back = addTextButton(card(), u(kBackButton), "返  回", u.boldFont(16), Color::white(), [this] {
        const bool on = btnSwitch_->isOn();
        preferences().settings().saveSwitchIconVisibility(on);
        notify(&NVOldFunctionSettingDelegate::onOldFunctionSettingClose, on);
    });
    back->setFillColor(kBlue, ButtonState::Normal);
    back->setFillColor(kPressedBlue, ButtonState::Highlighted);
    back->setCornerRadius(kCornerRadius);
}

}  // namespace nv
