#include "hub/overlay/panel_host.h"

#include <algorithm>

#include "host/host_game.h"
#include "platform/views/screen.h"

namespace nv {
namespace {

using platform::Window;

enum Trait : unsigned {
    kFadesIn = 1 << 0,
    /// The overlay takes every touch once the panel has opened.
    kClaimsScreen = 1 << 1,
    /// Opens beneath the cursor.
    kUnderCursor = 1 << 2,
    /// The cursor's clicks go to the overlay while the panel is open.
    kCursorTarget = 1 << 3,
    kHoldsKeyIcons = 1 << 4,
    kTakesKeyboard = 1 << 5,
    /// Shows or changes the configurations of the current kind of controller.
    kConfiguration = 1 << 6,
    /// Keeps the layout that it opened with, and is scaled as a whole into the window when the game is resized, or
    /// as it opens in a window taller than wide.
    kScalesToFit = 1 << 7,
    /// Neither opens nor stays open in a window taller than wide, where it would run off the window's side.
    kNeedsLandscape = 1 << 8,
};

constexpr unsigned kModal = kFadesIn | kClaimsScreen;
/// A screen: it takes every touch, and its way out lies where a landscape window has room for it.
constexpr unsigned kScreen = kModal | kNeedsLandscape;
constexpr unsigned kConfigurationPanel = kConfiguration | kHoldsKeyIcons | kUnderCursor | kCursorTarget;

struct PanelKind {
    Panel panel;
    unsigned traits;
};

constexpr PanelKind kPanelKinds[] = {
    {Panel::GuidanceEnd, kClaimsScreen | kCursorTarget | kNeedsLandscape},
    {Panel::GameNotice, kScalesToFit},
    {Panel::Strategy, kScreen | kUnderCursor | kCursorTarget},
    {Panel::BluetoothTips, kScreen | kScalesToFit},
    {Panel::Dialog, kModal | kUnderCursor | kCursorTarget | kScalesToFit},
    {Panel::Editor, kClaimsScreen | kConfigurationPanel | kNeedsLandscape},
    {Panel::Import, kScreen | kConfigurationPanel | kTakesKeyboard},
    {Panel::SaveAs, kScreen | kConfigurationPanel | kTakesKeyboard | kScalesToFit},
    {Panel::SaveHint, kScreen | kConfigurationPanel | kScalesToFit},
    {Panel::WebView, kScreen | kCursorTarget | kTakesKeyboard | kScalesToFit},
    {Panel::FullScreenWebView, kScreen | kCursorTarget | kTakesKeyboard | kScalesToFit},
    {Panel::Menu, kCursorTarget},
    {Panel::IconSwitch, kScreen | kHoldsKeyIcons},
};

constexpr bool has(Panel panel, unsigned trait) {
    return (std::ranges::find(kPanelKinds, panel, &PanelKind::panel)->traits & trait) != 0;
}

bool canBeGameWindow(const Window& window) {
    constexpr std::string_view kPlainWindow = "Window";
    const std::string name = window.className();
    return !window.isHidden() &&
           (name == kPlainWindow || (HostGame::isSuffixWindowGame() && name.ends_with(kPlainWindow)));
}

}  // namespace

void PanelHost::adopt(Panel kind, OverlayPanel& panel) {
    panels_[static_cast<std::size_t>(kind)] = &panel;
    if (has(kind, kFadesIn)) {
        fadeIn(panel);
    }
    if (has(kind, kScalesToFit) && isPortrait()) {
        fitIntoWindow(panel);
    }
    if (has(kind, kUnderCursor)) {
        cursor_.bringToFront();
    }
    showEditView_ |= has(kind, kClaimsScreen);
}

void PanelHost::remove(Panel kind) {
    dismiss(panels_[static_cast<std::size_t>(kind)]);
}

void PanelHost::close(Panel kind) {
    remove(kind);
    showEditView_ = false;
    if (Window* game = gameWindow(); game && !wantsWindowToBecomeKey()) {
        game->makeKeyWindow();
    }
}

void PanelHost::closeEach(unsigned trait) {
    for (const PanelKind& kind : kPanelKinds) {
        if ((kind.traits & trait) != 0 && isOpen(kind.panel)) {
            close(kind.panel);
        }
    }
}

void PanelHost::closeConfigurationPanels() {
    closeEach(kConfiguration);
}

bool PanelHost::mayOpen(Panel kind) const {
    return !has(kind, kNeedsLandscape) || !isPortrait();
}

void PanelHost::closeLandscapePanels() {
    closeEach(kNeedsLandscape);
}

void PanelHost::followScreen() {
    const std::vector<std::shared_ptr<View>> backToFront = view_.subviews();
    for (const std::shared_ptr<View>& view : backToFront) {
        const auto isScaled = [&](const PanelKind& kind) {
            return has(kind.panel, kScalesToFit) && find<View>(kind.panel) == view.get();
        };
        if (std::ranges::any_of(kPanelKinds, isScaled)) {
            fitIntoWindow(*view);
            view->bringToFront();
        }
    }
    cursor_.bringToFront();
}

void PanelHost::fitIntoWindow(View& panel) {
    const Rect window = platform::Screen::bounds();
    panel.setCenter(window.center());
    panel.setScale(std::min(window.width / panel.frame().width, window.height / panel.frame().height));
}

bool PanelHost::isOpen(Panel kind) const {
    const auto* panel = find<OverlayPanel>(kind);
    return panel && !panel->isHidden();
}

bool PanelHost::isAnyOpen(unsigned trait) const {
    return std::ranges::any_of(kPanelKinds,
                               [&](const PanelKind& kind) { return (kind.traits & trait) != 0 && isOpen(kind.panel); });
}

bool PanelHost::holdsKeyIcons() const {
    return isAnyOpen(kHoldsKeyIcons);
}

bool PanelHost::shouldReceiveTouch(Point point) const {
    return showEditView_ || std::ranges::any_of(panels_, [point](const auto& panel) {
               return panel && panel->shouldReceiveTouch(point);
           });
}

bool PanelHost::wantsWindowToBecomeKey() const {
    return isAnyOpen(kTakesKeyboard) ||
           std::ranges::any_of(panels_, [](const auto& panel) { return panel && panel->wantsWindowToBecomeKey(); });
}

Window* PanelHost::getMainWindow() {
    return cursor_.isVisible() && isAnyOpen(kCursorTarget) ? view_.window() : gameWindow();
}

Window* PanelHost::gameWindow() {
    if (!gameWindow_) {
        const std::vector<Window*> windows = Window::all();
        const auto found = std::ranges::find_if(
            windows, [this](const Window* window) { return window != view_.window() && canBeGameWindow(*window); });
        gameWindow_ = found == windows.end() ? nullptr : *found;
    }
    return gameWindow_.get();
}

}  // namespace nv
