#include <gtest/gtest.h>

#include "support/stage.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/macro_position.h"
#include "ui/widgets/relative_time.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

using test::Stage;

TEST(Scale, FollowsTheLongerSideInEitherOrientation) {
    // How many design units each scale puts along the longer side.
    const struct {
        Size screen;
        double editor, tutorial, dialog, logo;
    } cases[] = {
        {{1334, 750}, 1920, 1334, 1000, 1200},  {{375, 812}, 2200, 1624, 1000, 1200},
        {{2100, 1000}, 2200, 1624, 1000, 1200}, {{736, 414}, 1920, 1334, 1000, 1200},
        {{735, 414}, 1920, 1334, 800, 1000},    {{568, 320}, 1920, 1334, 800, 1000},
        {{567, 320}, 1920, 1334, 600, 750},
    };
    Stage stage;
    for (const auto& each : cases) {
        stage.resize(each.screen);
        const double side = each.screen.longerSide();
        SCOPED_TRACE(side);
        EXPECT_DOUBLE_EQ(Scale::editor()(each.editor), side);
        EXPECT_DOUBLE_EQ(Scale::tutorial()(each.tutorial), side);
        EXPECT_DOUBLE_EQ(Scale::dialog()(each.dialog), side);
        EXPECT_DOUBLE_EQ(Scale::logo()(each.logo), side);
        EXPECT_DOUBLE_EQ(Scale::menu()(680), side);
    }
}

TEST(MacroPosition, FillsCentredRowsOfTen) {
    Stage stage({1920, 1080});
    EXPECT_EQ(NVUtils::getMacroPosition(0), (Rect{350, 540, 68, 68}));
    EXPECT_EQ(NVUtils::getMacroPosition(9), (Rect{1502, 540, 68, 68}));
    EXPECT_EQ(NVUtils::getMacroPosition(10), (Rect{350, 668, 68, 68}));
    stage.resize({1000, 2200});
    EXPECT_EQ(NVUtils::getMacroPosition(0), (Rect{490, 500, 68, 68}));
}

TEST(Paragraph, KeepsItsTopAndIsAsHighAsItsTextUpToTheLimit) {
    Stage stage;
    const struct {
        const char* text;
        double height;
    } cases[] = {{"", 0}, {"一二三", 24}, {"一二三四五六", 48}, {"一\n二\n三\n四", 60}};
    for (const auto& [text, height] : cases) {
        const Label* label = addParagraph(stage.window(), {10, 30, 100, 60}, text, {20}, Color::white());
        EXPECT_EQ(label->frame(), (Rect{10, 30, 100, height})) << text;
    }
}

TEST(RelativeTime, NamesTheLargestWholePeriod) {
    constexpr long long kNow = 2'200'000'000;
    constexpr long long kDay = 86'400;
    const struct {
        long long secondsAgo;
        const char* text;
    } cases[] = {{-500, "刚刚"},          {59, "刚刚"},
                 {60, "1分钟以前"},       {kDay - 1, "23小时以前"},
                 {29 * kDay, "29天以前"}, {30 * kDay, "1个月以前"},
                 {360 * kDay, "1年以前"}};
    for (const auto& [secondsAgo, text] : cases) {
        EXPECT_EQ(NVUtils::getTimeBeforeInfo(std::to_string(kNow - secondsAgo), kNow + 0.9), text);
    }
    EXPECT_EQ(NVUtils::getTimeBeforeInfo("soon", 720 * kDay), "2年以前");
}

}  // namespace
}  // namespace nv
