#include <algorithm>

#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Point;
using testing::ElementsAre;

constexpr const char* kLocalFile = "Documents/cfg/local.nvc";

std::string openEditor(std::string_view menuKey = "SELECT") {
    return stroke(menuKey) + "tap \"调整配置\"\n expect @btn_setting_modify\n";
}

/// A player who is past the first-run guides, with nothing mapped yet.
class Editing : public Scenario {
protected:
    Editing() : Scenario({"--offline", "--screen", "1920x1080"}) {
        skipFirstRun();
        const Json empty = Json::array({{{"title", "空"}}});
        Json file{{"modify", 0}};
        for (const char* list : {"gamepad_list", "keyboard_mouse_list", "v1_list"}) {
            file[list] = empty;
        }
        sandbox_.setLocalConfigurations(file);
    }

    /// Such as "A 0.7500 0.2500", for each record of one list of the working configuration.
    std::vector<std::string> stored(const char* list, const char* records = "keys") {
        std::vector<std::string> found;
        for (const Json& record : Json(sandbox_.localConfigurations()[list][0][records])) {
            found.push_back(
                fmt::format("{} {} {}", record.value("key", ""), record.value("x", ""), record.value("y", "")));
        }
        return found;
    }

    /// The game got nothing but one tap.
    static void expectOnlyTapAt(const SandboxRun& run, Point point) {
        ASSERT_EQ(phasesOf(run.touches), "began ended");
        EXPECT_EQ(run.touches[0].location, point);
    }
};

TEST_F(Editing, AppliedIconsAreStoredAndPlayedAndAbandonedChangesAreNot) {
    expectOnlyTapAt(
        play("connect gamepad\n" + openEditor() +
             "drag @vantamap_gp_front_a 1440,270\n drag @vantamap_gp_front_leftstick 384,810\n" + kApply + stroke("A")),
        {1440, 270});
    const Json file = sandbox_.localConfigurations();
    EXPECT_EQ(file["modify"], 1);
    EXPECT_EQ(file["gamepad_list"][0]["title"], "空");
    EXPECT_THAT(stored("gamepad_list"), ElementsAre("A 0.7500 0.2500"));
    EXPECT_EQ(file["gamepad_list"][0]["keys"][0]["type"], 1);
    EXPECT_THAT(stored("gamepad_list", "joysticks"), ElementsAre("JSLEFT 0.2000 0.7500"));
    EXPECT_EQ(file["gamepad_list"][0]["joysticks"][0]["radius"], 63);

    const auto before = sandbox_.readFile(kLocalFile);
    expectOnlyTapAt(play("connect gamepad\n" + openEditor() +
                         "drag 1440,270 @btn_setting_close\n expect-no 1440,270\n tap @btn_setting_abandon\n" +
                         stroke("A") + openEditor() + "expect 1440,270"),
                    {1440, 270});
    EXPECT_EQ(sandbox_.readFile(kLocalFile), before);
}

TEST_F(Editing, TheKeyIconsAreHiddenMeanwhileAndComeBackAsTheyWere) {
    const std::string abandon = "tap @btn_setting_abandon\n views\n";
    const SandboxRun run = play("connect gamepad\n" + openEditor() + "drag @vantamap_gp_front_a 1440,270\n" + kApply +
                                "views\n" + openEditor() + "views\n" + abandon + stroke("L3") + openEditor() + abandon);
    std::vector<std::ptrdiff_t> icons;
    for (const LoggedViews& shown : run.views) {
        icons.push_back(std::ranges::count(shown.views, "NVFloatingKeyMappingIcon", &LoggedView::className));
    }
    EXPECT_THAT(icons, ElementsAre(1, 0, 1, 0));
}

TEST_F(Editing, AModelOffersOnlyTheKeysThatItHas) {
    play("connect gamepad \"Norvik Pimo 2\"\n" + openEditor() +
         "tap \"扩展\"\n drag @vantamap_gp_front_m1_disable 480,810\n drag @vantamap_gp_front_c_normal 960,810\n"
         "tap \"组合\"\n drag @vantamap_gp_front_m2y_disable 480,810\n drag @vantamap_gp_front_ltc_normal 1440,810\n" +
         kApply);
    EXPECT_THAT(stored("gamepad_list"), ElementsAre("C 0.5000 0.7500", "LTC 0.7500 0.7500"));
}

TEST_F(Editing, AnyKeyboardKeyIsAddedByPressingIt) {
    expectOnlyTapAt(play("connect keyboard\n" + openEditor("F2") +
                         "drag @vantamap_front_def 480,810\n expect \"请按下键盘或鼠标按键进行添加\"\n" + stroke("G") +
                         "expect @vantamap_km_front_g\n" + kApply + stroke("G")),
                    {480, 810});
    EXPECT_THAT(stored("keyboard_mouse_list"), ElementsAre("G 0.2500 0.7500"));
}

TEST_F(Editing, TheLogoKeyIsAnotherOnEachKeypadModel) {
    const std::string placeLogoKey = "drag @vantamap_gp_front_logo_normal 480,810\n";
    expectOnlyTapAt(play("connect keypad \"Norvik Tarsel2\"\n" + kOpenEditor + placeLogoKey +
                         "drag @vantamap_gp_front_m_normal 1440,810\n" + kApply + stroke("M1")),
                    {1440, 810});
    EXPECT_THAT(stored("v1_list"), ElementsAre("SELECT 0.2500 0.7500", "M1 0.7500 0.7500"));

    expectOnlyTapAt(play("connect keypad \"Norvik Tarsel\"\n" + kOpenEditor +
                         "expect-no @vantamap_gp_front_m_normal\n" + placeLogoKey + kApply + stroke("L3")),
                    {480, 810});
    EXPECT_THAT(stored("v1_list"), ElementsAre("L3 0.2500 0.7500"));
}

TEST_F(Editing, IconsKeepTheirSpotsInAResizedGame) {
    play("connect gamepad\n" + openEditor() +
         "drag @vantamap_gp_front_a 1440,270\n resize 800x400\n frames 2\n drag @vantamap_gp_front_b 200,300\n" +
         kApply);
    EXPECT_THAT(stored("gamepad_list"), ElementsAre("A 0.7500 0.2500", "B 0.2500 0.7500"));
}

TEST_F(Editing, AResizeCancelsTheOpenPanelAndKeepsWhatWasConfirmed) {
    play("connect keyboard\n" + openEditor("F2") + "drag @vantamap_front_def 480,810\n" + stroke("G") +
         "tap 480,810\n tap \"划屏\"\n tap \"完成\"\n"
         "tap 480,810\n tap \"宏定义\"\n tap \"添加\"\n resize 800x400\n frames 2\n expect-no \"完成\"\n" +
         kApply + stroke("F2") + "expect \"调整配置\"");
    EXPECT_THAT(stored("keyboard_mouse_list"), ElementsAre("G 0.2500 0.7500"));
    EXPECT_EQ(sandbox_.localConfigurations()["keyboard_mouse_list"][0]["keys"][0]["type"], 2);
}

TEST_F(Editing, AnotherKindOfControllerEndsTheEditAndItsKeyCapture) {
    const SandboxRun run =
        play("connect keyboard\n" + openEditor("F2") + "drag @vantamap_front_def 480,810\n disconnect\n" +
             "connect gamepad\n expect-no @btn_setting_modify\n tap 700,500\n" + openEditor() + "expect \"基础\"");
    expectOnlyTapAt(run, {700, 500});
    EXPECT_EQ(sandbox_.localConfigurations()["modify"], 0);
}

}  // namespace
}  // namespace nv::test
