#include <gmock/gmock.h>

#include <cstdlib>

#include "launcher/launch.h"
#include "libraries.h"
#include "probe/probe.h"
#include "support/desktop.h"
#include "support/wayland_desktop.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;
using testing::HasSubstr;

/// Preloads the probe as the launcher preloads our libraries. Leaves the test's own environment as it was.
Process::Setup withProbe() {
    const platform::Path probe = NV_PROBE_LIBRARY;
    launcher::preload(probe.parent_path(), {probe.filename()});
    Process::Setup setup;
    const auto take = [&](const char* variable) {
        if (const char* value = std::getenv(variable)) {
            setup.environment[variable] = value;
        }
        unsetenv(variable);
    };
    take("LD_PRELOAD");
    for (const auto& variable : kPlayersVariables) {
        take(variable.playersValue);
        take(variable.launchedValue);
    }
    return setup;
}

Point squareOn(Rect window) {
    return window.origin() + probeSquare(window.size()).center();
}

/// Sway tiles the game's window to fill the screen, whatever size the game asks for, and tiles it anew when the screen
/// changes. Wayland blends the overlay over the game as a part of its window, and the game still takes every click.
TEST(RealWayland, TheGameTakesTheClicksBesideTheOverlaysViewsAndTheOverlayFollowsTheTiling) {
    const WaylandDesktop desktop;
    WaylandPentobi game(desktop, withProbe());
    const auto showsSquare = [&](Rect window) { return desktop.pixel(squareOn(window)) == kProbeSquareColor; };
    const Rect first = game.frame();
    ASSERT_TRUE(eventually([&] { return showsSquare(first); })) << game.process().log();

    ASSERT_FALSE(game.isMenuOpen());
    desktop.click(first.origin() + Pentobi::menuButton(first.size()));
    ASSERT_TRUE(eventually([&] { return game.isMenuOpen(); })) << game.process().log();
    // The menu closes on a press beside it, here on the blank strip under the board.
    desktop.click({first.x + 5, first.bottom() - 5});
    ASSERT_TRUE(eventually([&] { return !game.isMenuOpen(); })) << game.process().log();

    desktop.setScreenSize({1000, 700});
    Rect second;
    ASSERT_TRUE(eventually([&] {
        second = game.frame();
        return second.size() != first.size() && showsSquare(second);
    })) << game.process().log();
    desktop.click(squareOn(second));
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); })) << game.process().log();
    EXPECT_THAT(game.process().log(), HasSubstr(kProbeTapLine));
}

}  // namespace
}  // namespace nv::test
