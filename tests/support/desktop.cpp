#include "support/desktop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtEndian>
#include <algorithm>
#include <fstream>
#include <memory>

#include "platform/core/text.h"
#include "support/private_bus.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

/// The server keeps its screen in an XWD file: a header, a colour table and the pixels.
std::streamoff startOfPixels(std::ifstream& dump) {
    constexpr std::size_t kColorCountField = 19;
    constexpr std::streamoff kColorEntrySize = 12;
    std::uint32_t header[kColorCountField + 1]{};
    dump.read(reinterpret_cast<char*>(header), sizeof header);
    return qFromBigEndian(header[0]) + qFromBigEndian(header[kColorCountField]) * kColorEntrySize;
}

/// Where the desktop's programs look for others: Debian's folders only, and none that a developer has added.
constexpr const char* kProgramFolders = "/usr/bin:/bin:/usr/games";

/// Fluxbox sets no background, which would need a program that sets it, shows no tool bar, and else keeps its
/// package's defaults: its keys among them.
constexpr const char* kFluxboxInit = R"(session.styleOverlay: ~/.fluxbox/overlay
session.screen0.rootCommand:
session.screen0.toolbar.visible: false
session.screen0.allowRemoteActions: false
)";
constexpr const char* kFluxboxOverlay = "background: none\n";
/// Icewm shows no splash picture, no task bar and no switching at the screen's edges, which the mouse of a test
/// reaches.
constexpr const char* kIcewmPreferences = R"(Splash=""
ShowTaskBar=0
EdgeSwitch=0
HorizontalEdgeSwitch=0
VerticalEdgeSwitch=0
)";

/// What the server says of the owner of the screen's compositing, which Qt follows too.
bool isComposited(const std::string& display) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(display.c_str(), nullptr),
                                                                                  &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        return false;
    }
    constexpr std::string_view kSelection = "_NET_WM_CM_S0";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(),
                              xcb_intern_atom(connection.get(), 0, kSelection.size(), kSelection.data()), nullptr),
        &std::free);
    if (!atom) {
        return false;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

/// xwininfo names a window in hexadecimal, xdotool in decimal.
std::string inDecimal(std::string_view hexadecimal) {
    return std::to_string(std::stoul(std::string(hexadecimal), nullptr, 16));
}

enum class WindowState { Withdrawn, Normal, Iconic };

/// As the window manager has set it on the window.
WindowState stateOf(const Desktop& desktop, const std::string& window) {
    const std::string answer = desktop.ask({"xprop", "-id", window, "WM_STATE"});
    return answer.find("window state: Normal") != std::string::npos   ? WindowState::Normal
           : answer.find("window state: Iconic") != std::string::npos ? WindowState::Iconic
                                                                      : WindowState::Withdrawn;
}

}  // namespace

Desktop::Desktop(Compositor compositor, Size screen)
    : screen_(screen),
      server_({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-fbdir", home_.path(), "-screen", "0",
               whole(screen.width) + 'x' + whole(screen.height) + "x24"}) {
    EXPECT_TRUE(eventually([&] { return server_.output().ends_with('\n'); })) << server_.log();
    display_ = ':' + std::string(platform::trimmed(server_.output()));
    setCompositor(compositor);
}

void Desktop::setCompositor(Compositor compositor) {
    if (compositor == Compositor::Running && !compositor_) {
        compositor_ = start({"xcompmgr"});
    } else if (compositor == Compositor::None) {
        compositor_.reset();
    }
    EXPECT_TRUE(eventually([&] { return isComposited(display_) == (compositor == Compositor::Running); }))
        << (compositor_ ? compositor_->log() : "");
}

void Desktop::startWindowManager(WindowManager manager, int titleBarHeight) {
    // Openbox has nothing to show on its first run, and keeps its package's configuration.
    switch (manager) {
        case WindowManager::Openbox:
            windowManager_ = start({"openbox", "--startup", "echo managing"});
            break;
        case WindowManager::Fluxbox: {
            std::string overlay = kFluxboxOverlay;
            if (titleBarHeight != 0) {
                overlay += fmt::format("window.title.height: {}\n", titleBarHeight);
            }
            home_.write(".fluxbox/init", kFluxboxInit);
            home_.write(".fluxbox/overlay", overlay);
            windowManager_ = start({"fluxbox", "-rc", home_.path() / ".fluxbox/init"});
            break;
        }
        case WindowManager::Icewm:
            home_.write("icewm/preferences", kIcewmPreferences);
            windowManager_ = start({"icewm"});
            break;
    }
    // Openbox says when it has started; each says so on the root window once it manages every window that comes.
    EXPECT_TRUE(eventually([&] {
        if (manager == WindowManager::Openbox && windowManager_->output().empty()) {
            return false;
        }
        const auto query = start({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        query->wait();
        return query->output().find("window id") != std::string::npos;
    })) << windowManager_->log();
}

std::string whole(double number) {
    return std::to_string(static_cast<int>(number));
}

Process::Setup onDesktopOfItsOwn(Process::Setup setup, const platform::Path& home) {
    // Nothing of the test's own environment: a developer's scale, theme, preload, time zone or bus would change what
    // the programs show, and each machine's would differ.
    setup.inheritsEnvironment = false;
    setup.environment.insert({{"PATH", kProgramFolders},
                              {"DBUS_SESSION_BUS_ADDRESS", busAddress(home / "no-session-bus")},
                              {"QT_QUICK_BACKEND", "software"},
                              {"QT_SCALE_FACTOR", "1"},
                              {"QT_FONT_DPI", "96"},
                              {"LC_ALL", "C.UTF-8"},
                              // Other people's programs keep memory to their last moment, and a player's own
                              // preload comes before a sanitized build's runtime.
                              {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        setup.environment.emplace(folder, home);
    }
    return setup;
}

std::unique_ptr<Process> Desktop::start(const std::vector<std::string>& command, Process::Setup setup) const {
    setup.environment.insert({{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}});
    return std::make_unique<Process>(command, onDesktopOfItsOwn(std::move(setup), home_.path()));
}

std::string Desktop::ask(const std::vector<std::string>& command) const {
    const auto process = start(command);
    process->wait();
    return std::string(platform::trimmed(process->output()));
}

std::string Desktop::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    return ask(arguments);
}

void Desktop::click(Point point) const {
    xdotool({"mousemove", whole(point.x), whole(point.y), "click", "1"});
}

bool Desktop::isViewable(const std::string& window) const {
    return ask({"xwininfo", "-id", window}).find("Map State: IsViewable") != std::string::npos;
}

std::vector<std::string> Desktop::shownWindows(std::vector<std::string> criteria) const {
    criteria.insert(criteria.begin(), {"search", "--all", "--onlyvisible"});
    std::vector<std::string> windows = platform::split(xdotool(criteria), "\n");
    std::erase(windows, "");
    return windows;
}

std::string Desktop::topLevelOf(const std::string& window) const {
    constexpr std::string_view kParent = "Parent window id: 0x";
    for (std::string child = window;;) {
        const std::string tree = ask({"xwininfo", "-tree", "-id", child});
        const std::size_t start = tree.find(kParent);
        const std::string_view parent =
            start == std::string::npos ? "" : std::string_view(tree).substr(start, tree.find('\n', start) - start);
        if (parent.empty() || parent.find("(the root window)") != std::string_view::npos) {
            return child;
        }
        child = inDecimal(parent.substr(kParent.size()));
    }
}

std::vector<std::string> Desktop::stack() const {
    // After the count of children, one line each, the topmost first, each starting with the window's number.
    const std::string tree = ask({"xwininfo", "-root", "-children"});
    std::vector<std::string> windows;
    for (const std::string& line : platform::split(tree.substr(tree.find("children:")), "\n")) {
        const std::string_view entry = platform::trimmed(line);
        if (entry.starts_with("0x")) {
            windows.push_back(inDecimal(entry.substr(2, entry.find(' ') - 2)));
        }
    }
    return windows;
}

std::vector<std::uint32_t> Desktop::pixels(Rect area) const {
    std::ifstream dump(home_.path() / "Xvfb_screen0", std::ios::binary);
    const std::streamoff start = startOfPixels(dump);
    const auto width = static_cast<std::size_t>(area.width);
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(area.height));
    const auto stride = static_cast<std::streamoff>(screen_.width);
    auto first = static_cast<std::streamoff>(area.y) * stride + static_cast<std::streamoff>(area.x);
    for (std::size_t row = 0; row < pixels.size(); row += width, first += stride) {
        dump.seekg(start + first * static_cast<std::streamoff>(sizeof(std::uint32_t)));
        dump.read(reinterpret_cast<char*>(&pixels[row]), static_cast<std::streamsize>(width * sizeof(std::uint32_t)));
    }
    for (std::uint32_t& pixel : pixels) {
        pixel &= kColorBits;
    }
    return pixels;
}

std::uint32_t Desktop::pixel(Point point) const {
    return pixels(Rect::at(point, {1, 1})).front();
}

DesktopGame::DesktopGame(const Desktop& desktop, const platform::Path& program, std::vector<std::string> launcher,
                         Process::Setup setup)
    : desktop_(desktop) {
    launcher.push_back(program);
    process_ = desktop.start(launcher, std::move(setup));
    // The overlay's window is the game's process's too, and where a search meets it first depends on the window
    // manager and on which of the two it showed first. But it is transient for the game's window, as a dialog is, and
    // the game's own window is transient for none.
    const auto isShown = [&] {
        for (const std::string& window : desktop.shownWindows({"--pid", std::to_string(process_->id())})) {
            if (desktop.ask({"xprop", "-id", window, "WM_TRANSIENT_FOR"}).ends_with("not found.")) {
                window_ = window;
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(eventually(isShown)) << process_->log();
}

Rect DesktopGame::frame() const {
    const auto query = desktop_.start({"xwininfo", "-id", window_});
    query->wait();
    const auto value = [answer = query->output()](const std::string& label) {
        return platform::doubleValue(platform::split(answer, label).back());
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:")};
}

void DesktopGame::setFrame(Rect frame) const {
    // A window manager that is still placing a new window may undo the request, so it is made until the size holds.
    // The place is the frame's, which a window manager's border moves the window away from.
    EXPECT_TRUE(eventually([&] {
        desktop_.xdotool({"windowmove", window_, whole(frame.x), whole(frame.y), "windowsize", window_,
                          whole(frame.width), whole(frame.height)});
        return eventually([&] { return this->frame().size() == frame.size(); }, std::chrono::seconds(2));
    })) << process_->log();
}

std::string DesktopGame::overlay() const {
    const std::vector<std::string> windows =
        desktop_.shownWindows({"--pid", std::to_string(process_->id()), "--name", "^NVKeymappingHelper$"});
    return windows.empty() ? std::string() : windows.front();
}

bool DesktopGame::isOverlayJustAbove() const {
    const std::string overlay = this->overlay();
    const std::vector<std::string> stack = desktop_.stack();
    const auto place = std::ranges::find(stack, overlay);
    return !overlay.empty() && place != stack.end() && place + 1 != stack.end() &&
           *(place + 1) == desktop_.topLevelOf(window_);
}

bool DesktopGame::hasKeyboard() const {
    return desktop_.xdotool({"getwindowfocus", "-f"}) == window_ && desktop_.xdotool({"getactivewindow"}) == window_;
}

int DesktopGame::closeWithAltF4() const {
    // Alt+F4 closes the window that has the keyboard, which is not always yet the one that the window manager names
    // active. Even then a window manager that is busy may miss the keys, so they are pressed again while the game's
    // window is there and still has the keyboard.
    EXPECT_TRUE(eventually([&] {
        if (desktop_.isViewable(window_) && hasKeyboard()) {
            desktop_.xdotool({"key", "alt+F4"});
        }
        return eventually([&] { return !desktop_.isViewable(window_); }, std::chrono::seconds(2));
    })) << process_->log();
    return process_->wait();
}

bool DesktopGame::setMinimized(bool minimized, const std::function<bool()>& also) const {
    const auto isIn = [&](WindowState state) {
        return stateOf(desktop_, window_) == state && desktop_.isViewable(window_) == (state == WindowState::Normal);
    };
    const WindowState wanted = minimized ? WindowState::Iconic : WindowState::Normal;
    const WindowState other = minimized ? WindowState::Normal : WindowState::Iconic;
    // Only a window that the window manager has taken over can be minimised or brought back.
    if (!eventually([&] { return isIn(other); })) {
        return false;
    }
    // The window manager may undo it: a window of the game's that it has minimised with the game, and that comes back
    // on its own, takes the game down with it again. So the request is made again while the game is in the other state.
    // Asking twice for the same does no harm, and the server hands each request to the window manager in its turn.
    return eventually([&] {
        if (isIn(wanted)) {
            return !also || also();
        }
        if (isIn(other)) {
            desktop_.xdotool({minimized ? "windowminimize" : "windowactivate", window_});
        }
        return false;
    });
}

Pentobi::Pentobi(const Desktop& desktop, std::vector<std::string> launcher, Process::Setup setup)
    : DesktopGame(desktop, kProgram, std::move(launcher), std::move(setup)) {
    const auto isDrawn = [&] {
        const auto button = desktop.pixels(Rect::around(frame().origin() + menuButton(frame().size()), {16, 16}));
        return std::ranges::min(button) != std::ranges::max(button);
    };
    EXPECT_TRUE(eventually(isDrawn)) << process_->log();
}

bool Pentobi::isMenuOpen() const {
    // Between the tool bar and the pieces lies a blank strip, where the menu's first entry has its arrow.
    const Rect window = frame();
    const auto strip = desktop_.pixels({window.right() - 40, window.y + 40, 36, 14});
    return std::ranges::min(strip) != std::ranges::max(strip);
}

int Pentobi::quit() {
    // The game's shortcuts do nothing while its menu is open, and Escape closes it.
    desktop_.xdotool({"windowfocus", "--sync", window_, "key", "Escape"});
    EXPECT_TRUE(eventually([&] { return !isMenuOpen(); })) << process_->log();
    desktop_.xdotool({"windowfocus", "--sync", window_, "key", "ctrl+q"});
    return process_->wait();
}

ExplosiveC4::ExplosiveC4(const Desktop& desktop, std::vector<std::string> launcher, Process::Setup setup)
    : DesktopGame(desktop, "/usr/games/explosive-c4", std::move(launcher), std::move(setup)) {}

int ExplosiveC4::quit() {
    desktop_.xdotool({"windowactivate", "--sync", window_});
    return closeWithAltF4();
}

}  // namespace nv::test
