#include <array>

#include "platform/core/text.h"
#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Controller {
    const char* name;
    const char* demoKey;
    const char* destination;
};

constexpr Controller kGamepad{"gamepad", "vantamap_gp_front_a", "novice_guidabce_destination_backImg"};
constexpr Controller kKeyboard{"keyboard", "vantamap_km_front_leftmouse", "vantamap_km_front_leftmouse_end_backImg"};
constexpr Controller kKeypad{"keypad", kGamepad.demoKey, kGamepad.destination};

const std::string kSkip = "tap @novice_guidabce_skip_backImg\n expect-no @novice_guidabce_skip_backImg\n";
const std::string kFinish = "tap @novice_guidabce_finish_backImg\n";
const std::string kUseful = "tap @novice_guidabce_finish_useful_backImg\n expect-no \"引导完成\"\n";
const std::string kUnuseful = "tap @novice_guidabce_finish_unuseful_backImg\n expect-no \"引导完成\"\n";
const std::string kRestart = "tap \"按住并拖动图标可以调整映射位置|使用引导\"\n";

std::string openEditor(const Controller& controller) {
    return fmt::format("connect {}{}", controller.name, kOpenEditor);
}

/// Script lines that do the tasks of the steps before that one.
std::string advanceTo(std::size_t step, const Controller& controller) {
    const std::array<std::string, 4> tasks{
        fmt::format("drag @{} @{}\n", controller.demoKey, controller.destination),
        fmt::format("tap @{}\n wait 0.5\n expect \"A键属性设置\"\n", controller.demoKey),
        "tap @novice_guidabce_left3_backImg\n expect-no \"A键属性设置\"\n",
        fmt::format("drag @{} @trash\n", controller.demoKey),
    };
    std::string script;
    for (std::size_t done = 1; done < step; ++done) {
        script += tasks.at(done - 1);
    }
    return script;
}

/// A player who has only seen the menu's hints.
class Tutorial : public Scenario {
protected:
    Tutorial() { becomeNewPlayer(); }

    void becomeNewPlayer() { sandbox_.writeFile(kDefaultsFile, R"({"isUpdateDown": "0"})"); }

    /// Lets a frame pass after each line, so that the reports arrive in the order in which they were sent.
    std::vector<std::string> reportsOf(const std::string& script) {
        std::string settled;
        for (const std::string& line : platform::split(script, "\n")) {
            settled += line + "\nframes 1\n";
        }
        return countedWords(play(settled), "/api/ios/guidenew");
    }
};

class EachController : public Tutorial, public testing::WithParamInterface<Controller> {};

TEST_P(EachController, AFirstRunLeadsThroughEveryStepToTheQuestionAndDoesNotComeBack) {
    const std::string start = openEditor(GetParam());
    EXPECT_THAT(reportsOf(start + advanceTo(5, GetParam()) + kApply + kUseful),
                ElementsAre("menuguidetotal", "finish", "useful"));
    EXPECT_THAT(reportsOf(start + kApply + "expect-no @btn_setting_modify\n expect-no \"引导完成\""), IsEmpty());
}

TEST_P(EachController, EachSkipLeavesAWorkingEditorAndNoQuestion) {
    for (std::size_t step = 1; step <= 4; ++step) {
        becomeNewPlayer();
        EXPECT_THAT(reportsOf(openEditor(GetParam()) + advanceTo(step, GetParam()) + kSkip + kApply +
                              "expect-no @btn_setting_modify\n expect-no \"引导完成\""),
                    ElementsAre("menuguidetotal", fmt::format("skip{}", step)));
    }
}

INSTANTIATE_TEST_SUITE_P(Tutorial, EachController, testing::Values(kGamepad, kKeyboard, kKeypad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tutorial, ItStaysPendingUntilTheQuestionIsAnswered) {
    const std::string toQuestion = openEditor(kGamepad) + advanceTo(5, kGamepad) + kFinish;
    EXPECT_THAT(reportsOf(toQuestion), ElementsAre("menuguidetotal", "finish"));
    EXPECT_THAT(reportsOf(toQuestion + kUnuseful), ElementsAre("menuguidetotal", "finish", "unuseful"));
}

TEST_F(Tutorial, TheGameGetsFingersAgainOnceTheQuestionIsAnswered) {
    const SandboxRun run = play(openEditor(kGamepad) + advanceTo(5, kGamepad) + kFinish + "tap 100,600\n" + kUseful +
                                "mark answered\n tap 100,600\n" + stroke("A"));
    EXPECT_EQ(phasesOf(run.touches), "began ended began ended");
    EXPECT_EQ(run.touchesBetween("answered").size(), run.touches.size());
}

TEST_F(Tutorial, ARepeatReportsItsEndOnlyInTheEditorOfAFirstRun) {
    const std::string repeat = kRestart + kSkip + kRestart + advanceTo(5, kGamepad) + kFinish +
                               "expect-no @btn_setting_modify\n expect-no \"引导完成\"";
    EXPECT_THAT(reportsOf(openEditor(kGamepad) + kSkip + repeat),
                ElementsAre("menuguidetotal", "skip1", "guidetotal", "skip1", "guidetotal", "finish"));
    EXPECT_THAT(reportsOf(openEditor(kGamepad) + repeat), ElementsAre("guidetotal", "guidetotal"));
}

TEST_F(Tutorial, AResizedGameKeepsTheStepAndTheQuestion) {
    const std::string script = openEditor(kGamepad) + advanceTo(3, kGamepad) + R"(
        resize 812x375
        wait 0.5
        expect "A键属性设置"
        tap @novice_guidabce_left3_backImg
        down 1 @vantamap_gp_front_a
        move 1 @trash
        up 1
        tap @btn_setting_modify
        resize 400x240
        frames 2
    )";
    EXPECT_THAT(reportsOf(script + kUseful), ElementsAre("menuguidetotal", "finish", "useful"));
}

}  // namespace
}  // namespace nv::test
