#include <algorithm>

#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Point;
using testing::IsEmpty;

const std::string kOpenSettings = "\ntap @vantamap_setting\nwait 0.5\n";
const std::string kConfirmAndApply = "\ntap \"确定\"" + kApply;

/// Script lines for one frame of mouse movement.
std::string moveMouse(int dx, int dy) {
    return fmt::format("\nmouse {} {}\nframes 1\nmouse 0 0\nframes 1\n", dx, dy);
}

class FunctionSettingsInPlay : public Scenario {
protected:
    FunctionSettingsInPlay() { skipFirstRun(); }

    /// Every script here starts in the settings.
    SandboxRun edit(const std::string& controller, const std::string& script) {
        return play("connect " + controller + kOpenEditor + kOpenSettings + script);
    }
};

TEST_F(FunctionSettingsInPlay, AToggleKeyShowsACursorThatClicksInTheGameAndInThePanel) {
    const std::string click = stroke("MOUSE_LEFT") + "wait 0.5\n";
    // At a sensitivity of 64, 12 counts of the mouse are 25 points.
    SandboxRun run = edit("keyboard", "tap @vantamap_btn_increase\n tap 749,400\n wait 0.5" + stroke("MOUSE_LEFT") +
                                          "expect @floatingsetting_wait_click" + stroke("TAB") + kConfirmAndApply +
                                          "expect-no @floating_cursor" + stroke("TAB") + moveMouse(36, 0) + click +
                                          stroke("TAB") + "expect-no @floating_cursor");
    ASSERT_EQ(phasesOf(run.touches), "began ended");
    EXPECT_THAT(run.touches[0].location, IsNear(Point{667 + 75, 375}));

    // The cursor goes to the settings button, the minus button and "确定".
    run = play("connect keyboard" + stroke("TAB") + kOpenEditor + moveMouse(-148, -94) + click + "expect \"64\"" +
               moveMouse(-6, 21) + click + "expect \"63\"" + moveMouse(434, -84) + click + "expect-no \"高级设置\"" +
               kApply);
    EXPECT_THAT(run.touches, IsEmpty());
    const Json mouse = sandbox_.localConfigurations()["keyboard_mouse_list"][0]["mouse_setting"];
    EXPECT_EQ(mouse["senty"], 63);
    EXPECT_EQ(mouse["turn_off"][0]["key"], "TAB");
}

TEST_F(FunctionSettingsInPlay, AHoldKeyLendsTheGamepadsTriggerToTheCursor) {
    const std::string addKey = "tap \"添加\"\n wait 0.5";
    const SandboxRun run = edit(
        "gamepad", addKey + stroke("A") + "tap \"取消\"" + kOpenSettings + "expect-no @floatingsetting_delete_key\n" +
                       addKey + stroke("LB") + kConfirmAndApply + "press LB\n frames 2\n expect @floating_cursor" +
                       stroke("RT") + "release LB\n frames 2\n expect-no @floating_cursor" + stroke("RT"));
    const std::vector<LoggedTouch> taps = inPhase(run.touches, "began");
    ASSERT_EQ(taps.size(), 2U);
    EXPECT_THAT(taps[0].location, IsNear(Point{667, 375}));
    EXPECT_THAT(taps[1].location, IsNear(kFire));
}

TEST_F(FunctionSettingsInPlay, TheCameraRestartsOnlyAtTheEdgesThatAreTicked) {
    const auto restartsAfter = [this](const std::string& taps) {
        const std::string turn = "\nwait 3\n stick right 128 128\n wait 1\n";
        const SandboxRun run =
            edit("gamepad", "tap \"其它设置\"\n" + taps + kConfirmAndApply + "mark right\n stick right 255 128" + turn +
                                "mark down\n stick right 128 255" + turn);
        return std::pair{inPhase(run.touchesBetween("right", "down"), "began").size() > 1,
                         inPhase(run.touchesBetween("down"), "began").size() > 1};
    };
    // Both are ticked at first.
    EXPECT_EQ(restartsAfter("tap \"左右复位\""), std::pair(false, true));
    EXPECT_EQ(restartsAfter("tap \"左右复位\"\n tap \"上下复位\""), std::pair(true, false));
}

TEST_F(FunctionSettingsInPlay, TheTrackDisplayMarksTouchesWhileItIsOn) {
    const std::string fire = "press RT\n frames 2\n views\n release RT\n frames 9\n";
    const SandboxRun run =
        edit("gamepad", "tap \"其它设置\"\n tap @nv_btn_off" + kConfirmAndApply + fire + kOpenEditor + kOpenSettings +
                            "tap \"其它设置\"\n tap @nv_btn_on" + kConfirmAndApply + fire);
    const auto isMarker = [](const LoggedView& view) {
        return view.frame.size() == platform::Size{10, 10} && testing::Matches(IsNear(kFire))(view.frame.center());
    };
    EXPECT_EQ(std::ranges::count_if(run.views.at(0).views, isMarker), 1);
    EXPECT_EQ(std::ranges::count_if(run.views.at(1).views, isMarker), 0);
}

TEST_F(FunctionSettingsInPlay, TheOneKeyImportSwitchesConfigurationsFromTheMenu) {
    sandbox_.setLocalConfigurations(Json::parse(R"({"modify": 0, "gamepad_list": [{"title": "空"},
        {"title": "射击", "keys": [{"key": "RT", "type": 1, "sub_type": 0, "x": "0.25", "y": "0.5"}]}]})"));
    const std::string menuKey = stroke("SELECT");
    const SandboxRun run = edit(
        "gamepad", "tap \"功能设置\"\n tap @nv_btn_off\n tap @nv_btn_on\n tap \"确定\"\n tap @btn_setting_abandon" +
                       menuKey + "expect \"调整配置\"\n expect-no \"一键导入配置\"\n tap \"调整配置\"\n wait 0.5" +
                       kOpenSettings + "tap \"功能设置\"\n tap @nv_btn_off\n tap \"确定\"\n tap @btn_setting_abandon" +
                       menuKey + "expect \"射击\"" + stroke("A") + "expect \"配置导入成功\"" + stroke("RT"));
    ASSERT_EQ(phasesOf(run.touches), "began ended");
    EXPECT_THAT(run.touches[0].location, IsNear(onScreen(0.25, 0.5)));
    EXPECT_THAT(countedWords(run, "/api/ios/importCfg"),
                testing::UnorderedElementsAre("sum_c", "ipm_cfg_sw_c", "imp_cfg_c", "sum_c", "ipm_cfg_sw_c", "abxy_c"));
}

}  // namespace
}  // namespace nv::test
