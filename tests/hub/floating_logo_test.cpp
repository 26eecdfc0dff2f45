#include "hub/overlay/floating_logo.h"

#include <gtest/gtest.h>

#include <span>

#include "support/stage.h"

namespace nv {
namespace {

struct Drop {
    const char* name;
    Point droppedCenter, docked, tucked;
};

/// Drops the logo at each place in turn, from wherever the one before left it.
void expectDocking(test::Stage& stage, FloatingLogo& logo, std::span<const Drop> drops) {
    for (const auto& [name, droppedCenter, docked, tucked] : drops) {
        logo.updateLogoBorder();
        stage.drag(logo.frame().center(), droppedCenter);
        stage.wait(2.5);
        EXPECT_EQ(logo.frame().origin(), docked) << name;
        stage.wait(0.6);
        EXPECT_EQ(logo.frame().origin(), tucked) << name;
    }
}

TEST(FloatingLogo, DocksToTheNearestEdgeAndTucksThreeSecondsLater) {
    // The logo's unit is one point here.
    test::Stage stage({1200, 600});
    int taps = 0;
    FloatingLogo logo(stage.window(), [&] { ++taps; });
    const Drop drops[] = {
        {"a tie at the top left goes left", {60.5, 60.5}, {-13.5, 20}, {-50.5, 20}},
        {"a tie at the bottom right goes right", {1140.5, 540.5}, {1132.5, 500}, {1169.5, 500}},
        {"the very middle goes down", {600, 300}, {559.5, 532.5}, {559.5, 569.5}},
        {"near the top", {900, 200}, {859.5, -13.5}, {859.5, -50.5}},
        {"beyond a corner", {-200, 900}, {-13.5, 559.5}, {-50.5, 559.5}},
    };
    expectDocking(stage, logo, drops);
    EXPECT_EQ(taps, 0);
}

TEST(FloatingLogo, LiesOnAWindowTallerThanWideByItsOwnWidthAndHeight) {
    test::Stage stage({600, 1200});
    FloatingLogo logo(stage.window(), [] {});
    stage.wait(3.5);
    EXPECT_EQ(logo.frame().origin(), (Point{260, -50.5})) << "starts centred on the top edge";
    const Drop drops[] = {
        {"near the right", {560, 300}, {532.5, 259.5}, {569.5, 259.5}},
        {"near the bottom", {200, 1150}, {159.5, 1132.5}, {159.5, 1169.5}},
        {"beyond the top right corner", {900, -200}, {532.5, -40.5}, {569.5, -40.5}},
    };
    expectDocking(stage, logo, drops);
}

TEST(FloatingLogo, StaysDimmedUntilAMomentAfterTheLastTouch) {
    test::Stage stage;
    FloatingLogo logo(stage.window(), [] {});
    const View& button = *stage.window().subviews().back();
    for (int touch = 0; touch < 3; ++touch) {
        logo.showTouchAnim();
        stage.frames(4);
        EXPECT_EQ(button.alpha(), 0.5);
    }
    stage.frames(3);
    EXPECT_EQ(button.alpha(), 1);
}

}  // namespace
}  // namespace nv
