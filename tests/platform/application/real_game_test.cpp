#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/launch.h"
#include "libraries.h"
#include "probe/probe.h"
#include "support/desktop.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;
using testing::HasSubstr;

/// Preloads the probe after somebody else's library, which the player preloads. Leaves the test's own environment as
/// it was.
Process::Setup withProbe() {
    const platform::Path probe = NV_PROBE_LIBRARY;
    setenv("LD_PRELOAD", "libm.so.6", 1);
    launcher::preload(probe.parent_path(), {probe.filename()});
    Process::Setup setup;
    const auto take = [&](const char* variable) {
        setup.environment[variable] = std::getenv(variable);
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

/// The game's light background, beside the square.
int brightnessIn(const Desktop& desktop, Rect window) {
    return static_cast<int>(desktop.pixel(squareOn(window) - Point{60, 0}) & 0xFFU);
}

TEST(RealGame, TheOverlayLiesOverItFollowsItAndASynthesizedTouchOpensItsMenu) {
    const Desktop desktop;
    Pentobi game(desktop, {}, withProbe());
    const auto showsSquare = [&](Rect window) { return desktop.pixel(squareOn(window)) == kProbeSquareColor; };
    const Rect first = game.frame();
    ASSERT_TRUE(eventually([&] { return showsSquare(first); })) << game.process().log();
    EXPECT_NEAR(brightnessIn(desktop, first), 240 * kProbeVeilAlpha, 10);

    const Rect second{30, 40, 900, 560};
    game.setFrame(second);
    ASSERT_TRUE(eventually([&] { return showsSquare(second) && !showsSquare(first); }));

    ASSERT_TRUE(eventually([&] { return !game.isMenuOpen(); }));
    desktop.click(squareOn(second));
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));

    EXPECT_EQ(game.quit(), 0) << game.process().log();
    EXPECT_THAT(game.process().log(), testing::AllOf(HasSubstr("libm.so.6]"), Not(HasSubstr(NV_PROBE_LIBRARY))));
}

TEST(RealGame, UnderAWindowManagerTheOverlayComesBackWithItAndLetsClicksThrough) {
    Desktop desktop;
    desktop.startWindowManager();
    Pentobi game(desktop, {}, withProbe());
    // Wherever the window manager puts the game back.
    const auto square = [&] { return squareOn(game.frame()); };
    const auto showsSquare = [&] { return desktop.pixel(square()) == kProbeSquareColor; };
    ASSERT_TRUE(eventually(showsSquare));

    ASSERT_TRUE(game.setMinimized(true, [&] { return !showsSquare(); })) << game.process().log();
    ASSERT_TRUE(game.setMinimized(false, showsSquare)) << game.process().log();
    // A window manager that is still busy with the game may let a click go astray. The wheel turned after it reaches
    // the probe after it, in the order in which the server took them: once the probe has had every turn and no tap, the
    // click is lost, and it is made again.
    int turns = 0;
    const auto clickAndTurn = [&] {
        const Point at = square();
        desktop.xdotool({"mousemove", std::to_string(static_cast<int>(at.x)), std::to_string(static_cast<int>(at.y)),
                         "click", "1", "click", "5"});
        ++turns;
    };
    const auto timesLogged = [&](std::string_view line) {
        const std::string& log = game.process().log();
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
        return timesLogged(kProbeTapLine) > 0 && game.isMenuOpen();
    })) << game.process().log();
}

TEST(RealGame, WithoutACompositorItStaysVisibleAndTheMouseStillWorksIt) {
    const Desktop desktop(Desktop::Compositor::None);
    Pentobi game(desktop, {}, withProbe());
    const Rect window = game.frame();
    ASSERT_TRUE(eventually([&] { return desktop.pixel(squareOn(window)) == kProbeSquareColor; }));
    EXPECT_GT(brightnessIn(desktop, window), 200);

    ASSERT_FALSE(game.isMenuOpen());
    desktop.click(window.origin() + Pentobi::menuButton(window.size()));
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));
}

}  // namespace
}  // namespace nv::test
