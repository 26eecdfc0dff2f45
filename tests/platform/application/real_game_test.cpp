#include <fmt/core.h>
#include <gmock/gmock.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "probe/probe.h"
#include "support/desktop.h"
#include "with_probe.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;
using testing::ContainsRegex;
using testing::HasSubstr;

/// xdotool names a window in decimal, xprop in hexadecimal.
std::string inHex(const std::string& window) {
    return fmt::format("{:#x}", std::stoul(window));
}

/// The game's light background, beside the square.
int brightnessIn(const Desktop& desktop, Rect window) {
    return static_cast<int>(desktop.pixel(squareOn(window) - Point{60, 0}) & 0xFFU);
}

/// A window manager may pass through other frames on its way, so what the screen shows must still hold a moment later.
bool eventuallyHolds(const std::function<bool()>& isShownRight) {
    return eventually([&] {
        if (!isShownRight()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return isShownRight();
    });
}

/// What the game's background shows through the probe's veil, composited, and bare, where the shape leaves the veil
/// out.
constexpr double kVeiledBrightness = 240 * kProbeVeilAlpha;
constexpr int kBrightnessTolerance = 10;
constexpr int kLeastBareBrightness = 200;

TEST(RealGame, TheOverlayLiesOverItFollowsItAndASynthesizedTouchOpensItsMenu) {
    const Desktop desktop;
    Pentobi game(desktop, {}, withProbe());
    const auto showsSquare = [&](Rect window) { return desktop.pixel(squareOn(window)) == kProbeSquareColor; };
    const Rect first = game.frame();
    ASSERT_TRUE(eventually([&] { return showsSquare(first); })) << game.process().log();
    EXPECT_NEAR(brightnessIn(desktop, first), kVeiledBrightness, kBrightnessTolerance);

    const Rect second{30, 40, 900, 560};
    game.setFrame(second);
    ASSERT_TRUE(eventually([&] { return showsSquare(second) && !showsSquare(first); }));
    // As a window manager hides a frame on another workspace, and tells the game nothing.
    desktop.xdotool({"windowunmap", game.window()});
    ASSERT_TRUE(eventually([&] { return !showsSquare(second); })) << game.process().log();
    desktop.xdotool({"windowmap", game.window()});
    ASSERT_TRUE(eventually([&] { return showsSquare(second); })) << game.process().log();

    ASSERT_TRUE(eventually([&] { return !game.isMenuOpen(); }));
    desktop.click(squareOn(second));
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));

    EXPECT_EQ(game.quit(), 0) << game.process().log();
    EXPECT_THAT(game.process().log(), testing::AllOf(HasSubstr("libm.so.6]"), Not(HasSubstr(NV_PROBE_LIBRARY))));
}

TEST(RealGame, WithoutACompositorItStaysVisibleAndTheMouseStillWorksIt) {
    const Desktop desktop(Desktop::Compositor::None);
    Pentobi game(desktop, {}, withProbe());
    const Rect window = game.frame();
    ASSERT_TRUE(eventually([&] { return desktop.pixel(squareOn(window)) == kProbeSquareColor; }));
    EXPECT_GT(brightnessIn(desktop, window), kLeastBareBrightness);

    ASSERT_FALSE(game.isMenuOpen());
    desktop.click(window.origin() + Pentobi::menuButton(window.size()));
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));
}

TEST(RealGame, TheOverlayFollowsACompositorThatGoesAndOneThatComes) {
    Desktop desktop;
    Pentobi game(desktop, {}, withProbe());
    const Rect window = game.frame();
    // Composited, the veil dims the game; without, the overlay is cut to its shape and the game shows bare, never
    // black behind the overlay's clear pixels.
    const auto shows = [&](Desktop::Compositor compositor) {
        const int brightness = brightnessIn(desktop, window);
        return desktop.pixel(squareOn(window)) == kProbeSquareColor &&
               (compositor == Desktop::Compositor::Running
                    ? std::abs(brightness - kVeiledBrightness) < kBrightnessTolerance
                    : brightness > kLeastBareBrightness);
    };
    ASSERT_TRUE(eventually([&] { return shows(Desktop::Compositor::Running); })) << game.process().log();
    for (const auto compositor : {Desktop::Compositor::None, Desktop::Compositor::Running, Desktop::Compositor::None}) {
        desktop.setCompositor(compositor);
        EXPECT_TRUE(eventually([&] { return shows(compositor); })) << game.process().log();
    }
}

struct WindowManagerCase {
    const char* name;
    Desktop::WindowManager manager;
    Desktop::Compositor compositor;
    platform::Size screen = {kScreenWidth, kScreenHeight};
    /// 0 for the window manager's own.
    int titleBarHeight = 0;
};

void PrintTo(const WindowManagerCase& desktop, std::ostream* out) {
    *out << desktop.name;
}

/// The overlay is no window of the window manager's: it lies in the game's place in the stack, and goes where the game
/// goes. Without a compositor it is cut to a shape, which a window manager may take for the area of its clicks.
class RealWindowManager : public testing::TestWithParam<WindowManagerCase> {
protected:
    RealWindowManager() : desktop_(GetParam().compositor, GetParam().screen) {
        desktop_.startWindowManager(GetParam().manager, GetParam().titleBarHeight);
        game_.emplace(desktop_, std::vector<std::string>{}, withProbe());
    }

    /// Wherever the window manager puts the game.
    Point square() const { return squareOn(game_->frame()); }
    bool showsSquare() const { return desktop_.pixel(square()) == kProbeSquareColor; }

    Desktop desktop_;
    std::optional<Pentobi> game_;
};

TEST_P(RealWindowManager, TheOverlayHasNoFrameNorEntryAndComesBackWithTheGameAndLetsClicksThrough) {
    ASSERT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();
    const std::string overlay = game_->overlay();
    ASSERT_FALSE(overlay.empty());
    EXPECT_THAT(desktop_.ask({"xwininfo", "-tree", "-id", overlay}),
                ContainsRegex("Parent window id: 0x[0-9a-f]+ \\(the root window\\)"));
    // The list that task bars and pagers show.
    const std::string clients = desktop_.ask({"xprop", "-root", "_NET_CLIENT_LIST"});
    EXPECT_THAT(clients, HasSubstr(inHex(game_->window())));
    EXPECT_THAT(clients, Not(HasSubstr(inHex(overlay))));

    ASSERT_TRUE(game_->setMinimized(true, [&] { return !showsSquare(); })) << game_->process().log();
    ASSERT_TRUE(game_->setMinimized(false, [&] { return showsSquare(); })) << game_->process().log();
    desktop_.xdotool({"set_desktop", "1"});
    ASSERT_TRUE(eventually([&] { return !desktop_.isViewable(game_->window()) && !showsSquare(); }));
    desktop_.xdotool({"set_desktop", "0"});
    ASSERT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();

    // A window manager that is still busy with the game may let a click go astray. The wheel turned after it reaches
    // the probe after it, in the order in which the server took them: once the probe has had every turn and no tap, the
    // click is lost, and it is made again.
    int turns = 0;
    const auto clickAndTurn = [&] {
        const Point at = square();
        desktop_.xdotool({"mousemove", std::to_string(static_cast<int>(at.x)), std::to_string(static_cast<int>(at.y)),
                          "click", "1", "click", "5"});
        ++turns;
    };
    const auto timesLogged = [&](std::string_view line) {
        const std::string& log = game_->process().log();
        int times = 0;
        for (auto found = log.find(line); found != std::string::npos; found = log.find(line, found + 1)) {
            ++times;
        }
        return times;
    };
    clickAndTurn();
    EXPECT_TRUE(eventually([&] {
        if (timesLogged(kProbeWheelLine) == turns && timesLogged(kProbePressLine) < turns) {
            clickAndTurn();
        }
        return timesLogged(kProbeTapLine) > 0 && game_->isMenuOpen();
    })) << game_->process().log();
}

TEST_P(RealWindowManager, TheOverlayKeepsTheGamesPlaceInTheStackAndNeverTheKeyboard) {
    ASSERT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();
    // Another program's window over the game lies over the overlay too, until the game is raised again. A window
    // manager's helper may show an xmessage of its own, so the cover is known by a title that only it has.
    constexpr const char* kCoverTitle = "Cover over the game";
    const auto other = desktop_.start({"xmessage", "-title", kCoverTitle, "-geometry", "400x300+0+0", "over the game"});
    std::string cover;
    ASSERT_TRUE(eventually([&] {
        const std::vector<std::string> found = desktop_.shownWindows({"--name", fmt::format("^{}$", kCoverTitle)});
        cover = found.empty() ? "" : found.front();
        return !cover.empty();
    })) << other->log();
    const Point corner = square() - Point{200, 150};
    desktop_.xdotool(
        {"windowmove", cover, std::to_string(static_cast<int>(corner.x)), std::to_string(static_cast<int>(corner.y))});
    EXPECT_TRUE(eventually([&] { return !showsSquare(); })) << game_->process().log();
    desktop_.xdotool({"windowactivate", game_->window()});
    EXPECT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();

    // Forced onto the overlay, the keyboard goes back to the game, and the window manager's Alt+F4 closes the game.
    ASSERT_TRUE(eventually([&] { return game_->hasKeyboard(); }));
    desktop_.xdotool({"windowfocus", game_->overlay()});
    EXPECT_TRUE(eventually([&] { return game_->hasKeyboard(); })) << game_->process().log();
    EXPECT_EQ(game_->closeWithAltF4(), 0) << game_->process().log();
}

TEST_P(RealWindowManager, TheOverlayStaysJustAboveTheGameThroughEachOfItsStates) {
    const auto holds = [&] { return showsSquare() && game_->isOverlayJustAbove(); };
    ASSERT_TRUE(eventually(holds)) << game_->process().log();
    // In the screen's top left corner, below room for a title bar, the square of a game as large as the screen stays on
    // the screen wherever its window manager leaves it in its frame. A high title bar needs room of its own, or the
    // screen would cut the frame down to less than it.
    constexpr double kRoomForTitleBar = 40;
    game_->setFrame({0, kRoomForTitleBar + GetParam().titleBarHeight, 900, 600});
    ASSERT_TRUE(eventually(holds)) << game_->process().log();
    // As the game's own switch or the window manager's key asks for it. The window manager restacks the game's frame
    // each way, among windows of its own.
    const auto hasState = [&](std::string_view state) {
        return desktop_.ask({"xprop", "-id", game_->window(), "_NET_WM_STATE"}).find(state) != std::string::npos;
    };
    // Shaded, the game is rolled up into its title bar: one window manager unmaps it inside its frame, another leaves
    // it mapped in a frame that is too small to show more than a row of it. A game that is shaded and fullscreen shows
    // whole, or is shaded no longer. Nothing of the overlay then shows anywhere, not even over what lies below; a
    // compositor may not show an overlay that has not been drawn again since, so its window must be gone too.
    constexpr const char* kShaded = "_NET_WM_STATE_SHADED";
    const auto isRolledUp = [&] { return hasState(kShaded) && !hasState("_NET_WM_STATE_FULLSCREEN"); };
    const auto showsNoOverlay = [&] {
        const std::vector<std::uint32_t> screen = desktop_.pixels(Rect::at({}, desktop_.screen()));
        return std::ranges::find(screen, kProbeSquareColor) == screen.end() && game_->overlay().empty();
    };
    // Each sequence starts and ends with the game in its normal state. A frame may stay rolled up while the game in it
    // is made larger: maximised, it reaches below the title bar; made fullscreen and back, by the window manager or by
    // the game's own key, it stays as large as the screen at the frame's corner, under the frame's title bar.
    enum class By { WindowManager, GamesKey };
    struct Step {
        const char* change;
        /// For the game's key, the key.
        const char* request;
        const char* shown;
        By by = By::WindowManager;
    };
    constexpr const char* kMaximized = "maximized_vert,maximized_horz";
    constexpr const char* kMaximizedShown = "_NET_WM_STATE_MAXIMIZED_VERT";
    constexpr const char* kFullscreenShown = "_NET_WM_STATE_FULLSCREEN";
    const auto both = [](const char* request, const char* shown) {
        return std::vector<Step>{{"add", request, shown}, {"remove", request, shown}};
    };
    const std::vector<std::vector<Step>> sequences = {
        both("fullscreen", kFullscreenShown),
        both(kMaximized, kMaximizedShown),
        both("above", "_NET_WM_STATE_ABOVE"),
        both("shaded", kShaded),
        {{"add", kMaximized, kMaximizedShown},
         {"add", "shaded", kShaded},
         {"remove", "shaded", kShaded},
         {"remove", kMaximized, kMaximizedShown}},
        {{"add", "shaded", kShaded},
         {"add", kMaximized, kMaximizedShown},
         {"remove", kMaximized, kMaximizedShown},
         {"remove", "shaded", kShaded}},
        {{"add", "shaded", kShaded},
         {"add", "fullscreen", kFullscreenShown},
         {"remove", "fullscreen", kFullscreenShown},
         {"remove", "shaded", kShaded}},
        {{"add", "shaded", kShaded},
         {"add", "F11", kFullscreenShown, By::GamesKey},
         {"remove", "F11", kFullscreenShown, By::GamesKey},
         {"remove", "shaded", kShaded}},
    };
    for (const std::vector<Step>& sequence : sequences) {
        for (const Step& step : sequence) {
            SCOPED_TRACE(fmt::format("{} {}", step.change, step.request));
            const bool added = step.change == std::string_view("add");
            if (step.by == By::GamesKey) {
                // A window manager that unmaps the game as it shades it leaves it no keyboard to take the key with.
                if (!desktop_.isViewable(game_->window())) {
                    continue;
                }
                desktop_.xdotool({"windowfocus", "--sync", game_->window(), "key", step.request});
            } else {
                desktop_.ask(
                    {"wmctrl", "-i", "-r", game_->window(), "-b", std::string(step.change) + ',' + step.request});
            }
            EXPECT_TRUE(eventually([&] { return hasState(step.shown) == added; }));
            EXPECT_TRUE(eventuallyHolds([&] { return isRolledUp() ? showsNoOverlay() : holds(); }))
                << game_->process().log();
        }
    }
    // Withdrawn and shown again, the game gets a new frame.
    const std::string frame = desktop_.topLevelOf(game_->window());
    desktop_.xdotool({"windowunmap", game_->window()});
    ASSERT_TRUE(eventually([&] { return !desktop_.isViewable(game_->window()) && !showsSquare(); }));
    desktop_.xdotool({"windowmap", game_->window()});
    EXPECT_TRUE(eventually([&] { return desktop_.topLevelOf(game_->window()) != frame && holds(); }))
        << game_->process().log();
}

// The overlay shows only where a square of a twentieth of the screen's shorter side is left of the game by the frame's
// own windows over it, which may leave strips whose bounds are large, as well as a place for the square.
TEST_P(RealWindowManager, TheOverlayShowsOnlyWhereTheFramesWindowsLeaveASquareOfTheGame) {
    ASSERT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(desktop_.ask({"printenv", "DISPLAY"}).c_str(), nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
    const auto frame = static_cast<xcb_window_t>(std::stoul(desktop_.topLevelOf(game_->window())));
    const auto game = static_cast<xcb_window_t>(std::stoul(game_->window()));
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), game), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(connection.get(),
                                        xcb_translate_coordinates(connection.get(), game, frame, 0, 0), nullptr),
        &std::free);
    ASSERT_TRUE(size && place);
    const int width = size->width;
    const int height = size->height;
    const int side = std::min(GetParam().screen.width, GetParam().screen.height) / 20;
    const int narrow = side - 1;
    // Where a window of the frame's lies over the game, in the game's coordinates.
    const struct {
        const char* left;
        int x, y, width, height;
        bool isShown;
    } covers[] = {
        {"two strips a pixel narrower than the square", narrow, 0, width - 2 * narrow, height, false},
        {"an L of such strips", narrow, 0, width - narrow, height - narrow, false},
        {"a strip as wide as the square", side, 0, width - side, height, true},
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.left);
        // Of the window manager's own, which needs to know nothing of it.
        const xcb_window_t window = xcb_generate_id(connection.get());
        const std::uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window, frame,
                          static_cast<std::int16_t>(place->dst_x + cover.x),
                          static_cast<std::int16_t>(place->dst_y + cover.y), static_cast<std::uint16_t>(cover.width),
                          static_cast<std::uint16_t>(cover.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection.get(), window);
        xcb_flush(connection.get());
        EXPECT_TRUE(eventuallyHolds([&] { return cover.isShown ? showsSquare() : game_->overlay().empty(); }))
            << game_->process().log();
        xcb_destroy_window(connection.get(), window);
        xcb_flush(connection.get());
        EXPECT_TRUE(eventually([&] { return showsSquare(); })) << game_->process().log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    , RealWindowManager,
    testing::Values(WindowManagerCase{"openbox", Desktop::WindowManager::Openbox, Desktop::Compositor::Running},
                    WindowManagerCase{"openbox_shaped", Desktop::WindowManager::Openbox, Desktop::Compositor::None},
                    WindowManagerCase{"fluxbox", Desktop::WindowManager::Fluxbox, Desktop::Compositor::Running},
                    WindowManagerCase{"fluxbox_shaped", Desktop::WindowManager::Fluxbox, Desktop::Compositor::None},
                    // On smaller screens, title bars as high as the least of a game that counts as a view of it: a
                    // game under one shows nothing.
                    WindowManagerCase{.name = "fluxbox_title_44_at_1280x800",
                                      .manager = Desktop::WindowManager::Fluxbox,
                                      .compositor = Desktop::Compositor::Running,
                                      .screen = {1280, 800},
                                      .titleBarHeight = 44},
                    WindowManagerCase{.name = "fluxbox_shaped_title_40_at_1366x768",
                                      .manager = Desktop::WindowManager::Fluxbox,
                                      .compositor = Desktop::Compositor::None,
                                      .screen = {1366, 768},
                                      .titleBarHeight = 40},
                    WindowManagerCase{"icewm", Desktop::WindowManager::Icewm, Desktop::Compositor::Running},
                    WindowManagerCase{"icewm_shaped", Desktop::WindowManager::Icewm, Desktop::Compositor::None}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nv::test
