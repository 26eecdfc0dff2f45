#pragma once

#include <array>
#include <utility>

#include "hub/overlay/fly_mouse_cursor.h"
#include "platform/views/window.h"
#include "ui/widgets/panel.h"

namespace nv {

/// What the hub can lay over the game, one of each at a time, in the order in which they are asked for a touch.
enum class Panel {
    GuidanceEnd,
    GameNotice,
    Strategy,
    BluetoothTips,
    Dialog,
    Editor,
    Import,
    SaveAs,
    SaveHint,
    WebView,
    FullScreenWebView,
    Menu,
    IconSwitch,
};

/// Opens and closes the panels, and knows what follows from the open ones for touches and the keyboard.
/// How the kinds differ is one table in the source file.
class PanelHost {
public:
    PanelHost(View& view, FlyMouseCursor& cursor) : view_(view), cursor_(cursor) {}

    /// Makes the panel and puts it in front, in place of an earlier one of its kind.
    template <typename T, typename... Arguments>
    T& open(Panel kind, Arguments&&... arguments) {
        remove(kind);
        T* panel = view_.add<T>(std::forward<Arguments>(arguments)...);
        adopt(kind, *panel);
        return *panel;
    }

    /// Also when the panel is not open, the overlay no longer claims the whole screen afterwards.
    void close(Panel kind);

    /// Null when there is none.
    template <typename T>
    T* find(Panel kind) const {
        return dynamic_cast<T*>(panels_[static_cast<std::size_t>(kind)].get());
    }

    /// A hidden panel counts as closed.
    bool isOpen(Panel kind) const;

    /// Whether a panel is open under which the key icons must stay as they are.
    bool holdsKeyIcons() const;

    /// Closes the editor and the panels that import and save, whose content belongs to one kind of controller.
    void closeConfigurationPanels();

    /// In a window taller than wide only the menu, the message dialog and the game's notice may open: every other
    /// panel takes every touch, and its way out would lie beyond the window's side.
    bool mayOpen(Panel kind) const;
    /// Closes those others, as if cancelled, once the window has turned taller than wide.
    void closeLandscapePanels();

    /// Fits the dialogs and the web views into a resized game, in front of the panels that were opened afresh for it.
    /// They take every touch, so their way out must stay within reach.
    void followScreen();

    bool shouldReceiveTouch(Point point) const;
    bool wantsWindowToBecomeKey() const;

    /// Where a new synthesized touch goes: to the overlay while the cursor is shown over a panel, else to the game.
    /// Null when the game has no window.
    platform::Window* getMainWindow();

private:
    static constexpr std::size_t kKinds = static_cast<std::size_t>(Panel::IconSwitch) + 1;

    void adopt(Panel kind, OverlayPanel& panel);
    void remove(Panel kind);
    void closeEach(unsigned trait);
    static void fitIntoWindow(View& panel);
    bool isAnyOpen(unsigned trait) const;
    platform::Window* gameWindow();

    View& view_;
    FlyMouseCursor& cursor_;
    std::array<Weak<OverlayPanel>, kKinds> panels_;
    /// The overlay takes every touch from any panel's opening to any panel's closing.
    bool showEditView_ = false;
    Weak<platform::Window> gameWindow_;
};

}  // namespace nv
