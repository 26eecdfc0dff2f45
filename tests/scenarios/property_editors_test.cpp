#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Point;
using testing::IsEmpty;

const std::string kConfirmAndApply = "\ntap \"完成\"\nwait 0.5" + kApply;
const std::string kScrollToEnd = "\ndrag 300,700 300,150\nwait 1\n";
const std::string kCentreStick = "\nstick left 128 128\nframes 20\n";

/// Script lines that answer the "添加" button at the target with a key.
std::string capture(std::string_view target, std::string_view key) {
    return fmt::format("\ntap {}\nwait 0.5\nexpect @floatingsetting_wait_click", target) + stroke(key) +
           "expect-no @floatingsetting_wait_click\n";
}

/// Where the last touch before the mark left off.
Point locationAt(const SandboxRun& run, std::string_view mark) {
    const std::size_t earlier = run.touches.size() - run.touchesBetween(mark).size();
    return run.touches.at(earlier - 1).location;
}

/// Where a stick of that radius holds its touch when it is pushed fully to the right.
Point rightOf(Point center, int radius) {
    return center + Point{radius / 256.0 * 750, 0};
}

class PropertyEditors : public Scenario {
protected:
    PropertyEditors() : Scenario({"--offline"}) { skipFirstRun(); }

    /// Every script here starts in the editor of an icon.
    SandboxRun edit(const std::string& controller, Point icon, const std::string& script,
                    const std::vector<std::string>& options = {}) {
        return play("connect " + controller + kOpenEditor + editIconAt(icon) + script, options);
    }

    Json working(const char* list = "gamepad_list") { return sandbox_.localConfigurations()[list][0]; }
};

TEST_F(PropertyEditors, AClickBecomesASwipeAndThenAStickLink) {
    const std::string holdA = "mark hold\n press A\n frames 30\n";
    SandboxRun run =
        edit("gamepad", kDash, "tap \"划屏\"\n tap \"往左\"" + kConfirmAndApply + holdA + "release A\n frames 9");
    const std::vector<LoggedTouch> swipe = run.touchesBetween("hold");
    ASSERT_GT(swipe.size(), 2U);
    EXPECT_NEAR(swipe.front().location.x, kDash.x, 5);
    EXPECT_LT(swipe.back().location.x, kDash.x - 100);
    EXPECT_NEAR(swipe.back().location.y, kDash.y, 1);

    run = edit(
        "gamepad", kDash,
        "tap \"MOBA定制\"\n tap \"右摇杆关联\"" + kConfirmAndApply + holdA +
            "mark aim\n stick right 255 128\n frames 30\n mark cast\n stick right 128 128\n release A\n frames 30");
    EXPECT_THAT(locationAt(run, "aim"), IsNear(kDash));
    // The right stick also turns the camera, with a touch of its own.
    std::vector<LoggedTouch> skill = run.touchesBetween("hold", "cast");
    std::erase_if(skill, [id = skill.at(0).id](const LoggedTouch& touch) { return touch.id != id; });
    EXPECT_THAT(skill.back().location, IsNear(rightOf(kDash, 63)));
}

TEST_F(PropertyEditors, AStopKeyFromTheControllerEndsAMacro) {
    patchConfiguration("gamepad_list", R"({"macros": [{"key": "LT", "type": 0, "macro_keys": [
        {"type": 1, "x": "0.4", "y": "0.85", "wait_time": 0, "duration": 2},
        {"type": 1, "x": "0.5", "y": "0.85", "wait_time": 30, "duration": 2}]}]})");
    const SandboxRun run = edit("gamepad", onScreen(0.4, 0.85),
                                capture("\"添加\"", "RB") + kConfirmAndApply +  //
                                    "mark whole" + stroke("LT") + "wait 1\n" +  //
                                    "mark stopped" + stroke("LT") + stroke("RB") + "wait 1");
    EXPECT_EQ(phasesOf(run.touchesBetween("whole", "stopped")), "began ended began ended");
    EXPECT_EQ(phasesOf(run.touchesBetween("stopped")), "began ended");
    EXPECT_EQ(working()["macros"][0]["key_cancel"], "RB");
}

TEST_F(PropertyEditors, TheShooterAnswersMacrosAndContinuousClicksWithTheFairPlayNotice) {
    const std::string notice = R"(
        wait 0.5
        expect "为了保证竞技的公平性，即日起将禁用刺激战场国服和国际服的宏定义、连续点击和辅助射击功能，感谢你的理解。"
        tap "确定"
    )";
    const SandboxRun run = edit("gamepad", kDash,
                                "tap \"宏定义\"" + notice + "expect-no \"编辑宏\"\n tap \"连续点击\"" + notice +
                                    kConfirmAndApply + "mark hold\n press A\n wait 1\n release A\n frames 9",
                                {"--bundle-id", "com.example.shooter"});
    EXPECT_EQ(phasesOf(run.touchesBetween("hold")), "began ended");
}

TEST_F(PropertyEditors, AJoysticksAdvancedSettingsActUntilTheyAreRemoved) {
    const std::string walk =
        "mark start\n stick left 255 128\n frames 30\n"
        "mark plain\n press LB\n frames 30\n"
        "mark switched\n release LB\n frames 30\n"
        "mark shield\n press RB\n frames 10\n"
        "mark resume\n release RB\n frames 30\n"
        "mark ease\n stick left 150 128\n frames 30\n"
        "mark rest" +
        kCentreStick;
    const std::string dragResetRadiusToMiddle = "drag 665,415 745,415\n";
    // A is mapped, so it would show if a captured key reached the game.
    SandboxRun run =
        edit("gamepad", kStick,
             "mark edit\n tap \"高级设置\"" + capture("620,462", "A") + "tap \"清除\"" + capture("620,462", "LB") +
                 kScrollToEnd + capture("\"添加\"", "RB") + dragResetRadiusToMiddle + kConfirmAndApply + walk);
    EXPECT_THAT(run.touchesBetween("edit", "start"), IsEmpty());
    EXPECT_THAT(locationAt(run, "plain"), IsNear(rightOf(kStick, 40)));
    EXPECT_THAT(locationAt(run, "switched"), IsNear(rightOf(kStick, 63)));
    EXPECT_EQ(phasesOf(run.touchesBetween("shield", "resume")), "ended");
    EXPECT_EQ(run.touchesBetween("resume").at(0).phase, "began");
    EXPECT_THAT(run.touchesBetween("ease", "rest"), IsEmpty());

    run = edit("gamepad", kStick, "expect \"清除\"\n tap \"高级设置\"" + kConfirmAndApply + walk);
    EXPECT_THAT(run.touchesBetween("plain", "ease"), IsEmpty());
    EXPECT_LT(locationAt(run, "rest").x, rightOf(kStick, 20).x);
    const Json sticks = working()["joysticks"];
    for (const Json& stick : sticks) {
        EXPECT_FALSE(stick.contains("r_link_keys") || stick.contains("shield_key") || stick.contains("ban")) << stick;
    }
}

TEST_F(PropertyEditors, AStickInViewModeTurnsTheCameraAndSlowsDownWithItsSwitchKey) {
    const std::string dragPercentToMinimum = "drag 1012,695 900,695\n expect \"10%\"";
    const SandboxRun run = edit("gamepad", kStick,
                                "tap \"视角模式\"\n tap \"高级设置\"" + capture("620,703", "LB") +
                                    dragPercentToMinimum + kConfirmAndApply +
                                    "mark start\n stick left 200 128\n frames 5\n"
                                    "mark fast\n frames 10\n"
                                    "mark slow\n press LB\n frames 10\n"
                                    "mark rest\n release LB" +
                                    kCentreStick);
    EXPECT_THAT(run.touchesBetween("start").at(0).location, IsNear(kStick));
    const double fast = locationAt(run, "slow").x - locationAt(run, "fast").x;
    const double slow = locationAt(run, "rest").x - locationAt(run, "slow").x;
    EXPECT_GT(fast, 100);
    EXPECT_NEAR(slow / fast, 0.1, 0.02);
}

TEST_F(PropertyEditors, AStickPressesKeysInKeyModeAndAimsInDirectionMode) {
    const std::string pushDown = "stick right 128 255\n frames 30\n mark pushed\n stick right 128 128\n frames 20";
    const Point stick = onScreen(0.56, 0.77);
    SandboxRun run = edit("gamepad", stick, "tap \"按键模式\"" + kConfirmAndApply + pushDown);
    ASSERT_EQ(phasesOf(run.touches), "began ended");
    EXPECT_THAT(run.touches[0].location, IsNear(kDash));

    run = edit("gamepad", stick, "tap \"指向性模式\"" + kConfirmAndApply + pushDown);
    EXPECT_THAT(locationAt(run, "pushed"), IsNear(stick + Point{0, 50.0 / 256 * 750}));
    EXPECT_EQ(phasesOf(run.touchesBetween("pushed")), "ended");
}

TEST_F(PropertyEditors, WasdSprintsWithAKeyboardKey) {
    const SandboxRun run = edit("keyboard", kStick,
                                "tap \"高级设置\"" + capture("349,462", "SHIFT") + kConfirmAndApply +
                                    "press D\n frames 30\n mark plain\n press SHIFT\n frames 30\n"
                                    "mark switched\n release D SHIFT\n frames 20");
    EXPECT_THAT(locationAt(run, "plain"), IsNear(rightOf(kStick, 40)));
    EXPECT_THAT(locationAt(run, "switched"), IsNear(rightOf(kStick, 63)));
    EXPECT_EQ(working("keyboard_mouse_list")["joysticks"][0]["r_link_keys"][0]["key"], "SHIFT");
}

TEST_F(PropertyEditors, ConfirmingAMouseViewWithoutSensitivitiesKeepsItsSpeed) {
    patchConfiguration("keyboard_mouse_list", R"({"keys": [{"key": "MOUSE", "type": 3, "x": "0.85", "y": "0.4"}]})");
    const Point view = onScreen(0.85, 0.4);
    const std::string turn = "\nmouse -20 0\n frames 5\n mouse -20 0\n frames 5\n mark turned\n disconnect\n frames 9";

    const Point before = locationAt(play("connect keyboard" + turn), "turned");
    EXPECT_LT(before.x, view.x - 5);
    const SandboxRun run = edit("keyboard", view, "expect \"鼠标键属性设置\"" + kConfirmAndApply + turn);
    EXPECT_THAT(locationAt(run, "turned"), IsNear(before));
}

}  // namespace
}  // namespace nv::test
