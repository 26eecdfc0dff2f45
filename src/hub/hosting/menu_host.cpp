#include "hub/hosting/menu_host.h"

#include "config/preferences.h"
#include "net/services/pages.h"

namespace nv {

MenuHost::MenuHost(PanelHost& panels, Targets targets)
    : panels_(panels), targets_(targets), menuFloating_(panels.open<NVFloatingMenu>(Panel::Menu)) {
    menuFloating_.setDelegate(this);
}

void MenuHost::triggerMenu() {
    kUpdateMenuDataNotification.post();
    menuFloating_.triggerMenu();
}

void MenuHost::onButtonStrategy() {
    if (preferences().strategy().isEmptyGameStrategy()) {
        targets_.web.showFloatingWebView(strategyPageUrl());
    } else {
        targets_.strategy.showStrategy(StrategyOpening::FromMenu);
    }
}

void MenuHost::showFunctionSetting() {
    panels_.open<NVOldFunctionSetting>(Panel::IconSwitch).setDelegate(this);
}

void MenuHost::onButtonImport() {
    targets_.web.showFloatingWebViewFullScreen(recommendedPageUrl());
}

void MenuHost::didSelectedChangeMenuTable(int index, int page) {
    if (const NVCFGEntity* chosen = menuFloating_.quickSwitchList().at(index, page)) {
        targets_.configurations.importConfiguration(*chosen);
    }
    hideMenu();
}

void MenuHost::onOldFunctionSettingClose(bool on) {
    targets_.icons.updateSwitchIconVisibility(on);
    panels_.close(Panel::IconSwitch);
}

}  // namespace nv
