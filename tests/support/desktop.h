#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {

/// The screen of every desktop of the tests' own, in pixels.
inline constexpr int kScreenWidth = 1600;
inline constexpr int kScreenHeight = 1000;
/// The red, green and blue of a pixel, as the desktops' `pixels` give them.
inline constexpr std::uint32_t kColorBits = 0xFFFFFF;

/// A number as the desktop's programs take it in their arguments.
std::string whole(double number);

/// What a program on a desktop of the test's own gets instead of the test's environment: Debian's programs, no session
/// bus, Qt drawn alike on every machine, and its folders in `home`.
Process::Setup onDesktopOfItsOwn(Process::Setup setup, const platform::Path& home);

/// An X server of the test's own and a mouse to work it with.
class Desktop {
public:
    enum class Compositor { Running, None };
    /// Three that treat a window of ours differently: fluxbox frames even a frameless one, and lists a tool window;
    /// icewm restacks its frames among windows of its own in one go.
    enum class WindowManager { Openbox, Fluxbox, Icewm };

    explicit Desktop(Compositor compositor = Compositor::Running,
                     platform::Size screen = {kScreenWidth, kScreenHeight});

    /// There is none at first. Each starts from a configuration of the test's own in the home, so that nothing that
    /// it shows on its first run comes over the game. Fluxbox's title bars are `titleBarHeight` pixels high, or as high
    /// as its style has them where that is 0.
    void startWindowManager(WindowManager manager = WindowManager::Openbox, int titleBarHeight = 0);
    /// Starts a compositing manager, or ends it. Returns once the server names the screen's compositor so, or none.
    void setCompositor(Compositor compositor);

    /// Starts a program on this desktop, with a home folder that goes when the desktop does, and an environment of
    /// the desktop's own, to which `setup` adds.
    std::unique_ptr<Process> start(const std::vector<std::string>& command, Process::Setup setup = {}) const;
    const TemporaryFolder& home() const { return home_; }

    /// Runs a program on this desktop, such as xdotool or xprop, and returns what it prints.
    std::string ask(const std::vector<std::string>& command) const;
    std::string xdotool(std::vector<std::string> arguments) const;
    void click(platform::Point point) const;
    /// Whether the server shows the window, its parents mapped too.
    bool isViewable(const std::string& window) const;
    /// The windows shown that meet every one of xdotool's search criteria, such as {"--pid", ID} or {"--name", "^A$"}.
    /// Look for a program's windows by its process or by a name that only the test gives, never by a class that
    /// another program, such as the window manager's helper, may share.
    std::vector<std::string> shownWindows(std::vector<std::string> criteria) const;
    /// The child of the root window that holds this window, such as the window manager's frame, or the window itself.
    std::string topLevelOf(const std::string& window) const;
    /// The root's children, the topmost first.
    std::vector<std::string> stack() const;

    platform::Size screen() const { return screen_; }
    /// What the screen shows, as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels(platform::Rect area) const;
    std::uint32_t pixel(platform::Point point) const;

private:
    platform::Size screen_;
    TemporaryFolder home_;
    Process server_;
    std::string display_;
    std::unique_ptr<Process> compositor_;
    std::unique_ptr<Process> windowManager_;
};

/// A game that knows nothing of us, running on a desktop.
class DesktopGame {
public:
    /// `launcher` stands before the game in its command, such as {nv-keymap}. Returns when the window is there.
    DesktopGame(const Desktop& desktop, const platform::Path& program, std::vector<std::string> launcher,
                Process::Setup setup = {});

    Process& process() { return *process_; }

    /// On the desktop.
    platform::Rect frame() const;
    void setFrame(platform::Rect frame) const;
    /// Needs a window manager. Returns once the window manager has the game's window minimised and the server hides
    /// it, or has it back in its normal state and the server shows it, and `also` holds; false if that never comes.
    bool setMinimized(bool minimized, const std::function<bool()>& also = {}) const;

    /// The game's own window, and the window that the overlay is drawn on, once it has been shown.
    const std::string& window() const { return window_; }
    std::string overlay() const;
    /// Whether the overlay lies directly above the game's top-level window in the server's stack, with nothing between.
    bool isOverlayJustAbove() const;
    /// Whether the game's window has the keyboard, and the window manager names it active.
    bool hasKeyboard() const;
    /// Needs a window manager, which closes the game's window on Alt+F4 once it has the keyboard. Returns the exit
    /// status.
    int closeWithAltF4() const;

protected:
    const Desktop& desktop_;
    std::unique_ptr<Process> process_;
    std::string window_;
};

/// Debian's pentobi, a Qt Quick game, which takes touches.
class Pentobi : public DesktopGame {
public:
    static constexpr const char* kProgram = "/usr/games/pentobi";

    /// Returns when the game has been drawn.
    explicit Pentobi(const Desktop& desktop, std::vector<std::string> launcher = {}, Process::Setup setup = {});

    /// Where the button of the game's menu is in a window of that size.
    static constexpr platform::Point menuButton(platform::Size window) { return {window.width - 20, 20}; }
    bool isMenuOpen() const;

    /// As a player does it. Returns the exit status.
    int quit();
};

/// Debian's explosive-c4, a Qt Widgets game of four in a row, which knows only the mouse.
class ExplosiveC4 : public DesktopGame {
public:
    explicit ExplosiveC4(const Desktop& desktop, std::vector<std::string> launcher = {}, Process::Setup setup = {});

    /// Closes the window, which needs a window manager. Returns the exit status.
    int quit();
};

}  // namespace nv::test
