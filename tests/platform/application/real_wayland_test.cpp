#include <gmock/gmock.h>

#include "probe/probe.h"
#include "support/desktop.h"
#include "support/wayland_desktop.h"
#include "with_probe.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;
using testing::HasSubstr;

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
