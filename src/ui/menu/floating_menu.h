#pragma once

#include <optional>

#include "config/controller_kind.h"
#include "ui/menu/quick_switch_page.h"
#include "ui/widgets/key_capture_hold.h"
#include "ui/widgets/panel.h"

namespace nv {

class FirstRunHints;

/// The menu is about to open or close, and rebuilds its quick-switch list.
inline constexpr platform::Notification<> kUpdateMenuDataNotification{"updateMenuData"};

/// The menu has closed by the time one of its entries is reported.
class NVFloatingMenuDelegate : public virtual Tracked {
public:
    /// "调整配置"
    virtual void onButtonConfig() = 0;
    /// "游戏攻略"
    virtual void onButtonStrategy() = 0;
    /// "隐藏图标"
    virtual void onButtonVisible() = 0;
    /// "连接手柄"
    virtual void onButtonDetect() = 0;
    /// "图标开/关"
    virtual void onButtonSwitch() = 0;
    /// "英雄配置"
    virtual void onButtonImport() = 0;
    /// "导入配置"
    virtual void onButtonImportYun() = 0;

    /// A row of the quick-switch list was chosen. Closing the menu is up to the delegate.
    virtual void onTableSelectIndex(int index, int page) = 0;
    /// The icon hot key was pressed. The menu stays open.
    virtual void onLogoToTuch() = 0;
};

/// The in-game menu: an arc of entries at the left edge and, when it is switched on, the quick-switch page at the
/// right. It starts hidden. While it is shown it takes every finger and every controller key.
class NVFloatingMenu : public OverlayPanel, public Delegating<NVFloatingMenuDelegate> {
public:
    NVFloatingMenu();

    void triggerMenu();
    void showMenu();
    void hideMenu();

    const QuickSwitchList& quickSwitchList() const { return list_; }

private:
    using Request = void (NVFloatingMenuDelegate::*)();

    void registNotification();
    void followScreen();
    void createEntries();
    Button& addEntry(Point origin, std::string title, Request request);
    void addSwitchEntry();
    void createVersionLabel();
    /// Closes the menu and passes the request on, if there is one. Waits for the first-run hints.
    void handleSelectionTap2(Request request);

    void updateQuickSwitchVisibility();
    void reloadDataView();
    void getCenterKey(int key);
    void handleKey(int key, ControllerKind kind);
    void chooseRow(int row);
    /// The word, if any, is counted in the statistics when there is such a page.
    void turnPage(PageTurn turn, const char* word);
    void getTablePage();

    QuickSwitchList list_;
    std::optional<KeyCaptureHold> capture_;

    ImageView* menuBg_;
    FirstRunHints* hints_;
    QuickSwitchPage* quickSwitchPage_;
    Weak<Label> txtVersion_;
    std::vector<Observation> observations_;
};

}  // namespace nv
