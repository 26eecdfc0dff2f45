#include "ui/menu/floating_menu.h"

#include <algorithm>
#include <array>

#include "config/key_ids.h"
#include "config/preferences.h"
#include "host/host_game.h"
#include "host/plugin_version.h"
#include "net/stats/usage_reports.h"
#include "platform/views/screen.h"
#include "ui/menu/first_run_hints.h"
#include "ui/menu/floating_button.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

using Delegate = NVFloatingMenuDelegate;

// In menu units; all but the panel and the version label lie in the panel.
constexpr Rect kPanel{0, 10, 110, 204};
constexpr Size kEntrySize{42, 46};
constexpr Rect kEntryIcon{5, 0, 32, 32};
constexpr double kCornerRadius = 5;
constexpr Rect kSwitchEntry{0, 76, 50, 50};
constexpr Point kHeroEntry{5, 80};
constexpr Rect kHeroEmblem{0, 55, 52, 90};
/// From the bottom left corner of the screen.
constexpr Rect kVersionLabel{10, -20, 80, 16};
constexpr double kVersionFontSize = 8;
/// As a disabled entry is drawn.
constexpr double kDisabledAlpha = 0.45;

// In dialog units.
constexpr double kSwitchFontSize = 16;
constexpr double kSwitchCornerRadius = 10;

constexpr Color kSwitchPressedColor = Color::rgb(105, 253, 251, 0.8);
constexpr Color kVersionBackground = Color::rgb(51, 51, 51, 0.8);
constexpr Color kVersionTextColor = Color::rgb(204, 204, 204);

struct ArcEntry {
    Point origin;
    const char* title;
    const char* icon;
    void (Delegate::*request)();
    /// Leads to a screen, which needs a landscape window.
    bool opensScreen = true;
};

constexpr ArcEntry kArcEntries[] = {
    {{4, 6}, "调整配置", "menu_config", &Delegate::onButtonConfig},
    {{46, 29}, "导入配置", "menu_import", &Delegate::onButtonImportYun},
    {{60, 78}, "游戏攻略", "menu_strategy", &Delegate::onButtonStrategy},
    {{45, 124}, "隐藏图标", "menu_show", &Delegate::onButtonVisible, false},
    // Its messages are dialogs, which fit any window.
    {{4, 150}, "连接手柄", "menu_gamepad", &Delegate::onButtonDetect, false},
};

/// In a window taller than wide an entry that leads to a screen is disabled, and its picture dimmed alike.
void disableInPortrait(Button& entry, View* picture = nullptr) {
    if (isPortrait()) {
        entry.setEnabled(false);
        if (picture) {
            picture->setAlpha(kDisabledAlpha);
        }
    }
}

/// The keys with which a kind of controller works the menu, and the words under which the statistics count them.
struct MenuKeys {
    std::array<int, QuickSwitchList::kRowsPerPage> rows{kNoKey, kNoKey, kNoKey, kNoKey};
    int pageBack = kNoKey;
    int pageForward = kNoKey;
    int icons = kNoKey;
    int close = kNoKey;
    const char* rowWord = nullptr;
    const char* pageWord = nullptr;
};

constexpr MenuKeys kGamepadKeys{.rows = {gamepad::kA, gamepad::kB, gamepad::kX, gamepad::kY},
                                .pageBack = gamepad::kLB,
                                .pageForward = gamepad::kRB,
                                .icons = gamepad::kL3,
                                .close = gamepad::kSelect,
                                .rowWord = "abxy_c",
                                .pageWord = "lbrb_c"};

constexpr MenuKeys kKeyboardKeys{.rows = {keyboard::kN1, keyboard::kN2, keyboard::kN3, keyboard::kN4},
                                 .pageBack = keyboard::kMouseLeft,
                                 .pageForward = keyboard::kMouseRight,
                                 .icons = keyboard::kF1,
                                 .close = keyboard::kF2,
                                 .rowWord = "1234_c",
                                 .pageWord = "lr_c"};

/// The keypad has none.
MenuKeys menuKeys(ControllerKind kind = preferences().peripheralType()) {
    return kind == ControllerKind::Gamepad         ? kGamepadKeys
           : kind == ControllerKind::KeyboardMouse ? kKeyboardKeys
                                                   : MenuKeys{};
}

/// The back arrow is counted under one word for every kind of controller.
const char* arrowWord(PageTurn turn) {
    return turn == PageTurn::Back ? kKeyboardKeys.pageWord : menuKeys().pageWord;
}

void countUse(const char* word) {
    if (word) {
        postImportEvent(word);
    }
}

}  // namespace

NVFloatingMenu::NVFloatingMenu()
    : menuBg_(addPicture(*this, {}, "menu_background")),
      hints_(add<FirstRunHints>()),
      quickSwitchPage_(add<QuickSwitchPage>(QuickSwitchPage::Actions{
          .chooseRow = [this](int row) { chooseRow(row); },
          .turnPage = [this](PageTurn turn) { turnPage(turn, arrowWord(turn)); },
      })) {
    menuBg_->setInteractive(true);
    onTap([this] { handleSelectionTap2(nullptr); });
    list_.initConfigurationArray();
    followScreen();
    updateQuickSwitchVisibility();
    registNotification();
    setHidden(true);
}

void NVFloatingMenu::triggerMenu() {
    if (isHidden()) {
        showMenu();
    } else {
        hideMenu();
    }
}

void NVFloatingMenu::showMenu() {
    capture_.emplace();
    setHidden(false);
}

void NVFloatingMenu::hideMenu() {
    capture_.reset();
    setHidden(true);
}

void NVFloatingMenu::registNotification() {
    observations_.push_back(kChangeConfigurationNotification.observe([this] { updateQuickSwitchVisibility(); }));
    observations_.push_back(kUpdateMenuDataNotification.observe([this] { reloadDataView(); }));
    observations_.push_back(kKeyEventNotification.observe([this](const KeyEvent& event) { getCenterKey(event.key); }));
    observations_.push_back(platform::kScreenDidChange.observe([this] { followScreen(); }));
}

void NVFloatingMenu::followScreen() {
    // Over the whole window, so that a tap anywhere closes the menu, also in a window taller than wide.
    setFrame(platform::Screen::bounds());
    createEntries();
    hints_->followScreen();
    quickSwitchPage_->show(list_);
    createVersionLabel();
}

void NVFloatingMenu::createEntries() {
    const Scale u = Scale::menu();
    menuBg_->setFrame(u(kPanel));
    menuBg_->removeAllSubviews();
    for (const ArcEntry& entry : kArcEntries) {
        Button& button = addEntry(entry.origin, entry.title, entry.request);
        ImageView* icon = addPicture(*menuBg_, u(kEntryIcon.translated(entry.origin)), entry.icon);
        if (entry.opensScreen) {
            disableInPortrait(button, icon);
        }
    }
    if (HostGame::isTencentSmoba()) {
        Button& button = addEntry(kHeroEntry, "英雄配置", &Delegate::onButtonImport);
        disableInPortrait(button, addPicture(*menuBg_, u(kHeroEmblem), "nv_smoba_logo"));
    } else {
        addSwitchEntry();
    }
}

Button& NVFloatingMenu::addEntry(Point origin, std::string title, Request request) {
    const Scale u = Scale::menu();
    auto* entry = menuBg_->add<NVFloatingButton>(u(Rect::at(origin, kEntrySize)), std::move(title),
                                                 NVUtils::getImgaeFromBundle("menu_import_smoba"));
    entry->setCornerRadius(u(kCornerRadius));
    entry->onClick([this, request] { handleSelectionTap2(request); });
    return *entry;
}

void NVFloatingMenu::addSwitchEntry() {
    const Scale u = Scale::dialog();
    auto* entry = menuBg_->add<Button>(Scale::menu()(kSwitchEntry));
    entry->setTitle("图标\n开/关");
    entry->setFont(u.boldFont(kSwitchFontSize));
    entry->setFillColor(kSwitchPressedColor, ButtonState::Highlighted);
    entry->setCornerRadius(u(kSwitchCornerRadius));
    entry->onClick([this] { handleSelectionTap2(&Delegate::onButtonSwitch); });
    disableInPortrait(*entry);
}

void NVFloatingMenu::createVersionLabel() {
    const Scale u = Scale::menu();
    dismiss(txtVersion_);
    txtVersion_ =
        addLabel(*this, u(kVersionLabel).translated({0, frame().height}), std::string("映射版本：") + kPluginVersion,
                 u.font(kVersionFontSize), kVersionTextColor, TextAlignment::Center);
    txtVersion_->setBackgroundColor(kVersionBackground);
    txtVersion_->setCornerRadius(u(kCornerRadius));
}

void NVFloatingMenu::handleSelectionTap2(Request request) {
    // In a window taller than wide the hints wait for a landscape one.
    if (!hints_->isHidden()) {
        return;
    }
    hideMenu();
    if (request) {
        notify(request);
    }
}

void NVFloatingMenu::updateQuickSwitchVisibility() {
    quickSwitchPage_->setHidden(!preferences().settings().enableTouchChangeConfiguration());
}

void NVFloatingMenu::reloadDataView() {
    list_.initConfigurationArray();
    quickSwitchPage_->show(list_);
}

void NVFloatingMenu::getCenterKey(int key) {
    // On a later turn, so that the report that closes the menu is still kept from the game.
    if (!isHidden()) {
        platform::post(guard([this, key, kind = preferences().peripheralType()] { handleKey(key, kind); }));
    }
}

void NVFloatingMenu::handleKey(int key, ControllerKind kind) {
    // An earlier key of the same report may have closed the menu.
    if (!preferences().keyEvents().enablePostKeyEvent()) {
        return;
    }
    const MenuKeys keys = menuKeys(kind);
    if (key == keys.icons) {
        notify(&Delegate::onLogoToTuch);
    } else if (key == keys.close) {
        hideMenu();
    } else if (quickSwitchPage_->isHidden()) {
        return;
    } else if (key == keys.pageBack || key == keys.pageForward) {
        turnPage(key == keys.pageBack ? PageTurn::Back : PageTurn::Forward, keys.pageWord);
    } else if (const auto row = std::ranges::find(keys.rows, key); row != keys.rows.end()) {
        chooseRow(static_cast<int>(row - keys.rows.begin()));
    }
}

void NVFloatingMenu::chooseRow(int row) {
    if (list_.at(row, list_.page())) {
        countUse(menuKeys().rowWord);
        notify(&Delegate::onTableSelectIndex, row, list_.page());
    }
}

void NVFloatingMenu::turnPage(PageTurn turn, const char* word) {
    if (list_.turnTo(list_.page() + static_cast<int>(turn))) {
        countUse(word);
    }
    getTablePage();
}

void NVFloatingMenu::getTablePage() {
    // A prompt that came and went above the menu has taken capture with it.
    capture_.emplace();
    reloadDataView();
}

}  // namespace nv
