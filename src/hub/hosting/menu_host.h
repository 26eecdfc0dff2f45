#pragma once

#include "hub/configuration/configuration_applier.h"
#include "hub/hosting/editor_host.h"
#include "hub/hosting/strategy_host.h"
#include "hub/link/controller_link.h"
#include "ui/menu/floating_menu.h"
#include "ui/menu/icon_switch_panel.h"

namespace nv {

/// Puts the floating menu on the overlay for good, and answers its entries.
class MenuHost final : public NVFloatingMenuDelegate, public NVOldFunctionSettingDelegate {
public:
    /// Whoever an entry leads to.
    struct Targets {
        KeyIcons& icons;
        ConfigurationApplier& configurations;
        ControllerLink& link;
        WebHost& web;
        StrategyHost& strategy;
        EditorHost& editor;
        ImportHost& import;
    };

    MenuHost(PanelHost& panels, Targets targets);

    /// Opens the menu on a fresh quick-switch list, or closes it.
    void triggerMenu();
    void hideMenu() { menuFloating_.hideMenu(); }
    /// The menu is built hidden, so its pictures can be decoded before it first opens.
    void preparePicturesAhead() const { menuFloating_.preparePicturesAhead(); }

private:
    void onButtonConfig() override { targets_.editor.showSelfDefineFrame(); }
    void onButtonStrategy() override;
    void onButtonVisible() override { targets_.icons.toggle(); }
    void onButtonDetect() override { targets_.link.onButtonDetect(); }
    void onButtonSwitch() override { showFunctionSetting(); }
    void onButtonImport() override;
    void onButtonImportYun() override { targets_.import.startImport(); }
    void onTableSelectIndex(int index, int page) override { didSelectedChangeMenuTable(index, page); }
    void onLogoToTuch() override { onButtonVisible(); }

    void didSelectedChangeMenuTable(int index, int page);
    void showFunctionSetting();
    void onOldFunctionSettingClose(bool on) override;

    PanelHost& panels_;
    Targets targets_;
    NVFloatingMenu& menuFloating_;
};

}  // namespace nv
