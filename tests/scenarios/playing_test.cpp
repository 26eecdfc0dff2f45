#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/property_list.h"
#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Point;

/// The first touch after the mark begins at the point, on the very next frame.
void expectBeginAfter(const SandboxRun& run, const char* mark, Point point) {
    const std::vector<LoggedTouch> touches = run.touchesBetween(mark);
    ASSERT_FALSE(touches.empty()) << mark;
    EXPECT_EQ(touches[0].phase, "began") << mark;
    EXPECT_EQ(touches[0].frame, run.frameOf(mark) + 1) << mark;
    EXPECT_THAT(touches[0].location, IsNear(point)) << mark;
}

std::ptrdiff_t countOf(const LoggedViews& views, std::string_view className) {
    return std::ranges::count(views.views, className, &LoggedView::className);
}

std::ptrdiff_t keyIcons(const LoggedViews& views) {
    return countOf(views, "NVFloatingKeyMappingIcon");
}

class Playing : public Scenario {
protected:
    Playing() : Scenario({"--offline"}) {}
};

TEST_F(Playing, EachKindOfControllerWalksAndFiresBesideAFinger) {
    const struct {
        std::string kind, name, fire, walk, stop;
    } controllers[] = {
        {"gamepad", "Norvik CRESTEL", "RT", "stick left 255 128", "stick left 128 128"},
        {"keyboard", "Norvik H2", "MOUSE_LEFT", "press D", "release D"},
        {"keypad", "Norvik Tarsel2", "LT", "stick left 255 128", "stick left 128 128"},
    };
    for (const auto& [kind, name, fire, walk, stop] : controllers) {
        SCOPED_TRACE(kind);
        const SandboxRun run = play("expect @nv_km_logo_off\n connect " + kind + "\n expect \"【" + name +
                                    "】已连接\"\n" + "expect @nv_km_logo_on\n down 1 700,300\n frames 2\n" +  //
                                    "mark fire\n press " + fire + "\n frames 5\n" +                           //
                                    "mark walk\n" + walk + "\n frames 10\n" +                                 //
                                    "mark rest\n release " + fire + "\n" + stop + "\n frames 30\n" +
                                    "mark finger\n move 1 720,300\n frames 1\n up 1\n frames 2");
        expectBeginAfter(run, "fire", kFire);
        expectBeginAfter(run, "walk", kStick);
        EXPECT_GT(run.touchesBetween("walk", "rest").back().location.x, kStick.x + 20);
        EXPECT_EQ(inPhase(run.touches, "began").size(), 3U);
        EXPECT_EQ(phasesOf(run.touchesBetween("finger")), "moved ended");
    }
}

TEST_F(Playing, TheConfigurationFollowsTheKindOfController) {
    const SandboxRun run = play(R"(
        connect keyboard
        expect "切换到键鼠模式"
        views
        # The adapter sends a gamepad's report, with A down.
        mark adapter
        packet 80 80 80 80 10 00 00 00 00 00 00 00 00 00
        frames 2
        expect "切换到手柄模式"
        mark keyboard
        press Q
        frames 2
        disconnect
        frames 2
        views
        connect gamepad
        mark gamepad
        press A
        frames 2
        release A
        frames 9)");
    expectBeginAfter(run, "adapter", kDash);
    EXPECT_EQ(phasesOf(run.touchesBetween("keyboard", "gamepad")), "ended began ended");
    expectBeginAfter(run, "gamepad", kDash);
    EXPECT_GT(keyIcons(run.views.at(0)), 0);
    EXPECT_EQ(keyIcons(run.views.at(1)), 0);
}

TEST_F(Playing, ALostLinkEndsItsTouchesAndStartsNoMore) {
    // A key that clicks on its release, and a macro that loops while its key is held.
    patchConfiguration("gamepad_list", R"({
        "keys": [{"key": "A", "type": 1, "sub_type": 0, "x": "0.5", "y": "0.5"},
                 {"key": "B", "type": 1, "sub_type": 5, "x": "0.6", "y": "0.5"}],
        "macros": [{"key": "X", "type": 2, "macro_keys": [{"type": 1, "x": "0.7", "y": "0.5", "duration": 5}]}]})");
    const SandboxRun run = play(R"(
        connect gamepad
        down 1 700,300
        press A B X
        stick left 255 128
        wait 2
        mark lost
        disconnect
        frames 1
        mark after
        expect "手柄连接断开"
        expect @nv_km_logo_off
        wait 5
        connect gamepad
        wait 1
        move 1 720,300
        frames 1
        up 1
        frames 2)");
    EXPECT_GT(inPhase(run.touches, "began").size(), 5U) << "the macro loops";
    EXPECT_THAT(run.touchesBetween("lost", "after"), testing::Each(testing::Field(&LoggedTouch::phase, "ended")));
    EXPECT_EQ(phasesOf(run.touchesBetween("after")), "moved ended");
}

TEST_F(Playing, PortraitHidesTheIconsUntilTheirHotKey) {
    const SandboxRun run = play(R"(
        connect gamepad
        views
        press L3
        release L3
        views
        press RT
        frames 2
        resize 750x1334
        frames 2
        views
        release RT
        resize 1334x750
        frames 9
        views
        press L3
        views
        mark fire
        press RT
        frames 2
        release RT
        frames 9)");
    std::vector<bool> shown;
    for (const LoggedViews& views : run.views) {
        shown.push_back(keyIcons(views) > 0);
    }
    EXPECT_EQ(shown, (std::vector{false, true, false, false, true}));
    expectBeginAfter(run, "fire", kFire);
}

TEST_F(Playing, TheCursorClicksAndDragsInTheGame) {
    patchConfiguration(
        "keyboard_mouse_list",
        R"({"mouse_setting": {"senty": 32, "turn_on": [{"key": "TAB"}], "turn_off": [{"key": "TAB"}]}})");
    const SandboxRun run = play(R"(
        connect keyboard
        expect-no @floating_cursor
        press TAB
        frames 2
        release TAB
        mouse 72 0
        frames 1
        mouse 0 0
        frames 1
        views
        mark click
        press MOUSE_LEFT
        frames 1
        expect @floating_cursor_click
        mouse 0 72
        frames 1
        mouse 0 0
        release MOUSE_LEFT
        frames 1
        expect @floating_cursor
        disconnect
        frames 1
        expect-no @floating_cursor)");
    const Point tip{667 + 75, 375};
    const LoggedView* cursor = run.views.at(0).withImage("floating_cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_THAT(cursor->frame.origin(), IsNear(tip));
    expectBeginAfter(run, "click", tip);
    ASSERT_EQ(phasesOf(run.touches), "began moved ended");
    EXPECT_THAT(run.touches[1].location, IsNear(tip + Point{0, 75}));
}

TEST_F(Playing, TheCursorsClicksStayWithAnOpenDialog) {
    patchConfiguration("keyboard_mouse_list", R"({"mouse_setting": {"senty": 32, "turn_on": [{"key": "TAB"}]}})");
    skipFirstRun();
    const SandboxRun run = play(R"(
        connect keyboard
        press TAB
        frames 2
        release TAB
        tap @nv_km_logo_on
        tap "连接手柄"
        expect "手柄已连接"
        press MOUSE_LEFT
        frames 2
        release MOUSE_LEFT
        frames 2
        mark closed
        tap "确定"
        press MOUSE_LEFT
        frames 2
        release MOUSE_LEFT
        frames 2)");
    EXPECT_EQ(phasesOf(run.touches), "began ended");
    EXPECT_EQ(phasesOf(run.touchesBetween("closed")), "began ended");
}

TEST_F(Playing, TheControllerPlaysOnAfterTheMenuOrTheEditorWasTakenAway) {
    skipFirstRun();
    const SandboxRun run = play(R"(
        connect gamepad
        press SELECT
        release SELECT
        expect "调整配置"
        mark menu
        press RT
        frames 2
        release RT
        resize 750x1334
        frames 1
        resize 1334x750
        frames 1
        expect-no "调整配置"
        mark turned
        press RT
        frames 2
        release RT
        frames 9
        disconnect
        connect keyboard
        tap @nv_km_logo_on
        tap "调整配置"
        views
        disconnect
        frames 1
        views
        connect gamepad
        mark reconnected
        press RT
        frames 2
        release RT
        frames 9)");
    EXPECT_EQ(phasesOf(run.touchesBetween("menu", "turned")), "");
    expectBeginAfter(run, "turned", kFire);
    EXPECT_EQ(countOf(run.views.at(0), "NVCFGFloatingSetting"), 1);
    EXPECT_EQ(countOf(run.views.at(1), "NVCFGFloatingSetting"), 0);
    expectBeginAfter(run, "reconnected", kFire);
}

TEST_F(Playing, WithBluetoothOffTheTipsCoverTheGameAndTheMenuFindsAControllerLater) {
    skipFirstRun();
    const SandboxRun run = play(R"(
        bluetooth off
        wait 9.5
        views
        wait 1
        views
        tap 100,100
        tap @icon_btn_close
        bluetooth on
        wait 10
        tap 667,5
        tap "连接手柄"
        expect "正在连接手柄"
        connect gamepad
        expect-no "正在连接手柄"
        bluetooth off
        frames 1
        expect "手柄连接断开")");
    EXPECT_EQ(countOf(run.views.at(0), "NVFloatingDialog4BLETips"), 0);
    EXPECT_EQ(countOf(run.views.at(1), "NVFloatingDialog4BLETips"), 1);
    EXPECT_EQ(phasesOf(run.touches), "");
}

TEST_F(Playing, ADialogCanStillBeClosedAfterTheGameHasShrunk) {
    skipFirstRun();
    const SandboxRun run = play(R"(
        connect gamepad
        tap @nv_km_logo_on
        tap "连接手柄"
        resize 640x400
        frames 1
        views
        tap "确定"
        expect-no "手柄已连接"
        tap 100,100
        frames 2)");
    const LoggedView* button = run.views.at(0).withText("确定");
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->frame.center().x, 320, 1);
    EXPECT_LT(button->frame.bottom(), 400);
    EXPECT_EQ(phasesOf(run.touches), "began ended");
}

TEST_F(Playing, ADialogStaysInFrontOfAnEditorThatIsLaidOutAfresh) {
    skipFirstRun();
    const SandboxRun run = play(R"(
        bluetooth off
        tap @nv_km_logo_off
        tap "调整配置"
        wait 11
        resize 812x375
        frames 1
        expect "蓝牙未开启"
        tap @icon_btn_close
        expect-no "蓝牙未开启"
        views)");
    EXPECT_EQ(countOf(run.views.at(0), "NVCFGFloatingSetting"), 1);
}

TEST_F(Playing, MarkersFollowKeysAndFingers) {
    sandbox_.writeFile("Documents/settings.plist", platform::makeKeyedArchive({{"kEnableDebugTouchPoints", "1"}}));
    const SandboxRun run = play(R"(
        connect gamepad
        press RT
        frames 1
        down 1 700,300
        move 1 720,310
        views
        release RT
        up 1
        frames 9
        views)");
    const auto markers = [](const LoggedViews& views) {
        std::vector<Point> centers;
        for (const LoggedView& view : views.views) {
            if (view.frame.size() == platform::Size{10, 10}) {
                centers.push_back(view.frame.center());
            }
        }
        return centers;
    };
    EXPECT_THAT(markers(run.views.at(0)), testing::ElementsAre(IsNear(kFire), IsNear(Point{720, 310})));
    EXPECT_THAT(markers(run.views.at(1)), testing::IsEmpty());
}

TEST_F(Playing, TheLogoTakesItsOwnTouchesAndStaysWithinReach) {
    const SandboxRun run = play(R"(
        drag @nv_km_logo_off 1100,300
        views
        wait 3.5
        views
        tap 1100,300
        resize 900x500
        frames 1
        views)",
                                {"--screen", "1200x600"});
    const auto logo = [&](int index) { return run.views.at(index).withImage("nv_km_logo_off")->frame; };
    EXPECT_THAT(logo(0).origin(), IsNear(Point{1132.5, 259.5}));
    EXPECT_THAT(logo(1).origin(), IsNear(Point{1169.5, 259.5}));
    EXPECT_THAT(logo(2).center(), IsNear(Point{900 - 20.25, 250})) << "halfway down the right edge, as before";
    EXPECT_EQ(phasesOf(run.touches), "began ended") << "only the tap beside the logo";
}

TEST_F(Playing, AnOldSystemPlaysBeforeAndAfterItsLateHook) {
    const SandboxRun run = play(R"(
        expect "请在10秒内调整屏幕方位"
        connect gamepad
        tap 700,300
        mark early
        press RT
        frames 2
        release RT
        wait 1
        down 1 700,300
        wait 10
        expect-no "请在10秒内调整屏幕方位"
        up 1
        frames 2
        down 2 700,300
        mark late
        press RT
        frames 2
        release RT
        frames 9
        up 2
        frames 2)",
                                {"--system-version", "8.4"});
    EXPECT_EQ(inPhase(run.touches, "began").size(), 5U);
    EXPECT_THAT(run.touchesBetween("early").at(0).location, IsNear(kFire));
    EXPECT_EQ(phasesOf(run.touchesBetween("late")), "began ended ended");
}

TEST_F(Playing, TheOldestSystemsAndTheListedGamesGetTouchesInPortraitCoordinates) {
    sandbox_.writeFile("deployment.json", R"({"games": {"portrait_coordinates": ["org.upright"]}})");
    const Point turned{750 - kStick.y, kStick.x};
    const struct {
        const char *option, *value;
        Point stick;
    } games[] = {{"--system-version", "7.1", turned},
                 {"--bundle-id", "org.upright.game", turned},
                 {"--bundle-id", "com.org.upright", kStick}};
    for (const auto& [option, value, stick] : games) {
        SCOPED_TRACE(value);
        const SandboxRun run = play(R"(
            connect gamepad
            stick left 255 128
            frames 2
            stick left 128 128
            frames 30
            tap 667,5
            expect "调整配置")",
                                    {option, value});
        EXPECT_THAT(run.touches.at(0).location, IsNear(stick));
    }
}

}  // namespace
}  // namespace nv::test
