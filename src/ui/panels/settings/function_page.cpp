#include "ui/panels/settings/function_page.h"

#include <utility>

#include "config/key_ids.h"
#include "net/stats/usage_reports.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr char kDescription[] =
    "一键导入配置\n\n开启一键导入配置后，游戏中按呼出悬浮窗菜单键，再按对应的按键，就能快速导入配置了。";

struct HotKeys {
    int menu;
    int icons;
};

constexpr HotKeys kGamepadHotKeys{gamepad::kSelect, gamepad::kL3};
constexpr HotKeys kKeyboardHotKeys{keyboard::kF2, keyboard::kF1};

constexpr Rect titleAt(double top) {
    return {75, top, 300, 37};
}

/// Every flip is counted, confirmed or not. The service knows the two words in just this spelling.
void changeConfigurationAction(bool on) {
    postImportEvent(on ? "ipm_cfg_sw_c" : "imp_cfg_c");
}

}  // namespace

FunctionPage::FunctionPage(Size paneSize, const KeyNaming& naming, bool oneKeyImport)
    : SettingsPage(paneSize, kDescription) {
    const HotKeys keys = naming.peripheralMode == ControllerKind::KeyboardMouse ? kKeyboardHotKeys : kGamepadHotKeys;
    addHotKeyRow(68, "呼出悬浮菜单键", naming.picture(keys.menu));
    addHotKeyRow(237, "隐藏图标键", naming.picture(keys.icons));
    addDivider(324);
    changeConfigurationBtn_ = addSwitchRow(titleAt(374), "一键导入配置", oneKeyImport, changeConfigurationAction);
}

void FunctionPage::addHotKeyRow(double top, std::string title, std::string_view picture) {
    addHeading(*this, titleAt(top), std::move(title));
    addPicture(*this, Scale::editor()(475, top - 10, 68, 68), picture);
}

}  // namespace nv
