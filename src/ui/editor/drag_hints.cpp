#include "ui/editor/drag_hints.h"

#include "config/preferences.h"
#include "host/controller_model.h"

namespace nv {
namespace {

using enum ControllerKind;

struct KeyWarning {
    ControllerKind kind;
    int keyId;
    std::string_view text;
    /// Where it differs for the models that switch the icons with their logo key.
    std::string_view logoKeyText{};
};

constexpr std::string_view kSelectWarning =
    "SELECT键被配置后，将失去呼出悬浮菜单的作用。可点击屏幕上方蓝色手柄图标呼出菜单";

constexpr KeyWarning kKeyWarnings[] = {
    {Gamepad, gamepad::kSelect, kSelectWarning},
    {Gamepad, gamepad::kL3, "L3键被配置后，游戏中下压左摇杆无法再显示/隐藏手柄图标。可手动点击悬浮菜单-隐藏图标",
     "L3键被配置后，游戏中点击Logo键无法再显示/隐藏手柄图标。可手动点击悬浮菜单-隐藏图标"},
    {KeyboardMouse, keyboard::kF1, "F1 键被配置后，将失去显示/隐藏图标的作用。可点击悬浮菜单-隐藏图标"},
    {KeyboardMouse, keyboard::kF2, "F2 键被配置后，将失去呼出悬浮菜单的作用。可点击屏幕蓝色手柄图标呼出菜单"},
    {KeyboardMouse, keyboard::kMouseLeft, "你正在拖动鼠标左键"},
    {KeyboardMouse, keyboard::kMouseRight, "你正在拖动鼠标右键"},
    {KeyboardMouse, keyboard::kMouseMiddle, "你正在拖动鼠标中键"},
    {KeyboardMouse, keyboard::kMouseForward, "你正在拖动鼠标前进键"},
    {KeyboardMouse, keyboard::kMouseBackward, "你正在拖动鼠标后退键"},
    {KeyboardMouse, keyboard::kWheelUp, "你正在拖动鼠标滚轮上滑键"},
    {KeyboardMouse, keyboard::kWheelDown, "你正在拖动鼠标滚轮下滑键"},
    {Keypad, gamepad::kSelect, kSelectWarning},
    {Keypad, gamepad::kL3, "Logo键被配置后，游戏中下压左摇杆无法再显示/隐藏手柄图标。可手动点击悬浮菜单-隐藏图标",
     "Logo键被配置后，游戏中点击Logo键无法再显示/隐藏手柄图标。可手动点击悬浮菜单-隐藏图标"},
};

}  // namespace

bool showKeyItemMoveHint(TipLine& tips, int keyId, ControllerKind kind) {
    for (const KeyWarning& warning : kKeyWarnings) {
        if (warning.kind == kind && warning.keyId == keyId) {
            const bool hasLogoKey = ControllerModel::isPimo(preferences().lastDeviceName());
            tips.updateTopTips(hasLogoKey && !warning.logoKeyText.empty() ? warning.logoKeyText : warning.text);
            return true;
        }
    }
    return false;
}

std::string_view dragHint(bool overTrash) {
    if (overTrash) {
        return "松手让图标归位到面板";
    }
    // A player who has found the property editors is told about the trash instead.
    return preferences().isTouchConfig() ? "将不用的图标拖到“垃圾桶”，让它归位到面板" : kTapToEditHint;
}

}  // namespace nv
