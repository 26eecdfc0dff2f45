#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Point;

const std::string kAddAction = "\ntap @vantamap_btn_increase\n";
const std::string kEditMacro = "\ntap \"编辑宏\"\nwait 0.5\n";
const std::string kConfirm = "\ntap \"完成\"\nwait 0.5\n";

/// The plus buttons of an action's two times, which both start at two ticks.
const std::string kLongerWait = "\ntap 461,186\n";
const std::string kLongerAction = "\ntap 1128,186\n";

std::string times(int count, const std::string& lines) {
    std::string script;
    while (count-- > 0) {
        script += lines;
    }
    return script;
}

/// Script lines that drag a new action's marker from where it starts out, and open it.
std::string placeAction(int index, Point to) {
    constexpr double kUnit = 1334.0 / 1920;
    return fmt::format("\ndrag {},{} {},{}\ntap {},{}\nwait 0.5\n", (384 + 128 * index) * kUnit, 375 + 34 * kUnit, to.x,
                       to.y, std::min(to.x, 1330.0), to.y);
}

/// From its begin to its end, the first touch that began there.
std::vector<LoggedTouch> touchFrom(const std::vector<LoggedTouch>& touches, Point start) {
    const auto began = std::ranges::find_if(touches, [start](const LoggedTouch& touch) {
        return touch.phase == "began" && testing::Value(touch.location, IsNear(start));
    });
    std::vector<LoggedTouch> life;
    for (auto each = began; each != touches.end() && (life.empty() || life.back().phase != "ended"); ++each) {
        if (each->id == began->id) {
            life.push_back(*each);
        }
    }
    return life;
}

class MacroEditor : public Scenario {
protected:
    MacroEditor() : Scenario({"--offline"}) { skipFirstRun(); }

    SandboxRun edit(Point icon, const std::string& script) {
        return play("connect gamepad" + kOpenEditor + editIconAt(icon) + script);
    }

    /// Gives the shipped configuration a macro on LT, at kMacroKey, and another on RB.
    void storeMacros(int onLT, int onRB) {
        const auto macro = [](const char* key, int actions, const char* x) {
            const Json tap{{"type", 1}, {"x", x}, {"y", "0.85"}, {"wait_time", 2}, {"duration", 2}};
            return Json{{"key", key}, {"type", 0}, {"macro_keys", std::vector(actions, tap)}};
        };
        const Json patch{{"macros", {macro("LT", onLT, "0.4"), macro("RB", onRB, "0.5")}}};
        patchConfiguration("gamepad_list", patch.dump().c_str());
    }

    const Point kMacroKey = onScreen(0.4, 0.85);
};

TEST_F(MacroEditor, ATapASwipeAndAStickLinkPlayWhereAndWhenTheyWereSet) {
    const SandboxRun run =
        edit(kDash, "tap \"宏定义\"" + kEditMacro + times(2, kAddAction) +                                       //
                        placeAction(0, {1334, 300}) + "expect \"A1键属性设置\"" + kLongerAction + kConfirm +     //
                        placeAction(1, {700, 500}) + "tap \"划屏\"\ntap \"往左\"" + times(3, kLongerWait) +      //
                        times(9, kLongerAction) + "expect \"0.075\"\nexpect \"0.165\"" + kConfirm +              //
                        placeAction(2, {900, 600}) + "tap \"MOBA定制\"" + times(10, kLongerAction) + kConfirm +  //
                        kConfirm + kApply + "stick left 255 128\nframes 20\nmark play" + stroke("A") +
                        "wait 1\nstick left 128 128\nframes 20");

    const std::vector<LoggedTouch> played = run.touchesBetween("play");
    const auto tap = touchFrom(played, onScreen(255.0 / 256, 300.0 / 750));
    const auto swipe = touchFrom(played, onScreen(700.0 / 1334, 500.0 / 750));
    const auto link = touchFrom(played, onScreen(900.0 / 1334, 600.0 / 750));
    ASSERT_EQ(inPhase(played, "began").size(), 3U);
    ASSERT_FALSE(tap.empty() || swipe.empty() || link.empty()) << testing::PrintToString(played);

    // An action's wait starts on the tick after the key's press, or after the previous action's end.
    EXPECT_EQ(tap.front().frame - run.frameOf("play"), 1 + 2);
    EXPECT_EQ(tap.back().frame - tap.front().frame, 3);
    EXPECT_EQ(swipe.front().frame - tap.back().frame, 1 + 5);
    EXPECT_EQ(swipe.back().frame - swipe.front().frame, 11);
    EXPECT_EQ(link.front().frame - swipe.back().frame, 1 + 2);
    EXPECT_EQ(link.back().frame - link.front().frame, 12);

    EXPECT_EQ(phasesOf(tap), "began ended");
    EXPECT_LT(swipe.back().location.x, swipe.front().location.x - 250);
    EXPECT_NEAR(swipe.back().location.y, swipe.front().location.y, 1);
    EXPECT_THAT(link.back().location, IsNear(link.front().location + Point{63.0 / 256 * 750, 0}));
}

TEST_F(MacroEditor, AMouseButtonsMacroReachesTheCornerAndAimsWithWasd) {
    const SandboxRun run = play(
        "connect keyboard" + kOpenEditor + editIconAt(kFire) + "tap \"宏定义\"" + kEditMacro + kAddAction +
        "drag \"1\" 0,0" + placeAction(1, {900, 600}) + "tap \"MOBA定制\"" + times(10, kLongerAction) + kConfirm +
        kConfirm + kApply + "press D\nframes 20\nmark play" + stroke("MOUSE_LEFT") + "wait 1\nrelease D\nframes 20");

    const std::vector<LoggedTouch> played = run.touchesBetween("play");
    EXPECT_EQ(phasesOf(touchFrom(played, {0, 0})), "began ended");
    const auto link = touchFrom(played, onScreen(900.0 / 1334, 600.0 / 750));
    ASSERT_FALSE(link.empty());
    EXPECT_THAT(link.back().location, IsNear(link.front().location + Point{63.0 / 256 * 750, 0}));
}

TEST_F(MacroEditor, CancellingLeavesTheMacroAsItWas) {
    storeMacros(2, 1);
    const SandboxRun run = edit(kMacroKey, kEditMacro + kAddAction + placeAction(2, {900, 600}) + "tap \"划屏\"" +
                                               kConfirm + fmt::format("drag {},{} 200,500", kMacroKey.x, kMacroKey.y) +
                                               "\ntap \"取消\"\nwait 0.5\nexpect \"编辑宏\"" + kConfirm + kApply +
                                               "mark play" + stroke("LT") + "wait 1");
    const std::vector<LoggedTouch> played = run.touchesBetween("play");
    EXPECT_EQ(phasesOf(played), "began ended began ended");
    EXPECT_THAT(played, testing::Each(testing::Field(&LoggedTouch::location, IsNear(kMacroKey))));
}

TEST_F(MacroEditor, UnconfirmedActionsSurviveAResizeAndCanStillBeCancelled) {
    const std::string editAndResize =
        kEditMacro + kAddAction + placeAction(1, {667, 600}) + "tap \"划屏\"" + kConfirm + "resize 800x400\nwait 0.5\n";
    const auto storedActions = [this] {
        return Json(sandbox_.localConfigurations()["gamepad_list"][0]["macros"][0]["macro_keys"]);
    };
    storeMacros(1, 0);
    edit(kMacroKey, editAndResize + "tap \"取消\"\nwait 0.5" + kConfirm + kApply);
    EXPECT_EQ(storedActions().size(), 1U);

    edit(kMacroKey, editAndResize + kConfirm + kApply);
    const Json actions = storedActions();
    ASSERT_EQ(actions.size(), 2U);
    EXPECT_EQ(actions[0]["x"], "0.4000");
    EXPECT_EQ(actions[1]["type"], 2);
    EXPECT_EQ(actions[1]["x"], "0.5000");
    EXPECT_EQ(actions[1]["y"], "0.8000");
}

TEST_F(MacroEditor, BothLimitsShowTheirTexts) {
    const struct {
        int own;
        int others;
        const char* text;
    } cases[] = {{29, 1, "单个按键宏动作最多设置30个"}, {4, 95, "所有宏动作最多设置100个"}};
    for (const auto& [own, others, text] : cases) {
        storeMacros(own, others);
        edit(kMacroKey, kEditMacro + kAddAction + fmt::format("wait 0.5\nexpect-no \"{}\"", text) + kAddAction +
                            fmt::format("wait 0.5\nexpect \"{}\"", text) + kConfirm + kApply);
        const Json macros = sandbox_.localConfigurations()["gamepad_list"][0]["macros"];
        const auto edited = std::ranges::find_if(macros, [](const Json& macro) { return macro["key"] == "LT"; });
        EXPECT_EQ((*edited)["macro_keys"].size(), own + 1U);
    }
}

}  // namespace
}  // namespace nv::test
