#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

const std::string kMenuKey = stroke("SELECT");

/// For each `views` of the script.
std::vector<bool> keyIconsShown(const SandboxRun& run) {
    std::vector<bool> shown;
    for (const LoggedViews& views : run.views) {
        shown.push_back(std::ranges::count(views.views, "NVFloatingKeyMappingIcon", &LoggedView::className) > 0);
    }
    return shown;
}

class Menu : public Scenario {
protected:
    Menu() { sandbox_.writeFile(kDefaultsFile, R"({"isUpdateDown": "0", "changeConfiguration": "1"})"); }
};

TEST_F(Menu, TheFirstRunHintsComeBackUntilBothAreDismissed) {
    sandbox_.writeFile(kDefaultsFile, "{}");
    const std::string first = "\"游戏中按手柄SELECT或键鼠F2可以呼出/关闭悬浮菜单    |    知道了\"\n";
    const std::string second = "\"看游戏攻略，从新手变大神    |    知道了\"\n";
    const std::string start = "connect gamepad" + kMenuKey;

    const SandboxRun unfinished = play(start + "tap \"图标\\n开/关\"\n tap 700,600\n tap " + first + kMenuKey +
                                       "expect-no " + second + kMenuKey + "expect " + second + "expect-no " + first);
    EXPECT_THAT(unfinished.touches, IsEmpty());

    const SandboxRun finished =
        play(start + "tap " + first + "tap " + second + "tap \"连接手柄\"\n wait 0.5\n expect \"手柄已连接\"");
    const SandboxRun later = play(start + "expect-no @notice_guid_btn_first\n tap 700,600\n expect-no \"调整配置\"");

    EXPECT_THAT(countedWords(unfinished, "/api/ios/guidenew"), ElementsAre("newguidetotal"));
    EXPECT_THAT(countedWords(finished, "/api/ios/guidenew"), ElementsAre("newguidetotal"));
    EXPECT_THAT(countedWords(later, "/api/ios/guidenew"), IsEmpty());
}

TEST_F(Menu, AKeyAndAStickThatWereHeldWhenItOpenedAreLetGo) {
    const SandboxRun run = play(R"(connect gamepad
        wait 4
        press RT
        stick left 255 128
        tap @nv_km_logo_on
        release RT
        stick left 128 128
        wait 0.5
        expect "调整配置")");

    EXPECT_THAT(inPhase(run.touches, "ended"), SizeIs(2));
}

TEST_F(Menu, TheControllerSwitchesToAConfigurationOnALaterPage) {
    // Configuration n has its key A at n eighths of the screen's width.
    Json list = Json::array();
    for (int n = 0; n <= 6; ++n) {
        const Json key{{"key", "A"}, {"type", 1}, {"sub_type", 0}, {"x", fmt::format("{}", n / 8.0)}, {"y", "0.5"}};
        list.push_back({{"title", fmt::format("配置{}", n)}, {"keys", {key}}});
    }
    sandbox_.setLocalConfigurations({{"modify", 0}, {"gamepad_list", list}});

    const SandboxRun run = play("connect gamepad" + kMenuKey + "expect \"配置4\"" + stroke("RB") + stroke("RB") +
                                    "expect-no \"配置4\"" + stroke("X") + stroke("LB") + stroke("RB") + stroke("B") +
                                    "expect \"配置导入成功\"\n expect-no \"一键导入配置\"\n mark chosen" + stroke("A") +
                                    kMenuKey + "expect \"配置6\"",
                                {"--screen", "1280x720"});

    EXPECT_THAT(countedWords(run, "/api/ios/importCfg"), ElementsAre("lbrb_c", "lbrb_c", "lbrb_c", "abxy_c"));
    EXPECT_EQ(sandbox_.localConfigurations()["gamepad_list"][0]["title"], "配置6");
    ASSERT_THAT(run.touches, SizeIs(2));
    EXPECT_EQ(phasesOf(run.touchesBetween("chosen")), "began ended");
    EXPECT_EQ(run.touches[0].location, (platform::Point{960, 360}));
}

TEST_F(Menu, TheControllerPlaysAgainHoweverTheMenuWent) {
    const std::string fire = stroke("RT");
    const SandboxRun run = play("connect gamepad" + kMenuKey + "mark open" + fire + kMenuKey + "mark key" + fire +  //
                                    kMenuKey + "resize 750x1334\n resize 1334x750\n mark portrait" + fire +         //
                                    kMenuKey + "disconnect\n connect keyboard\n mark kind" + stroke("Q") +          //
                                    stroke("F2") + "disconnect\n connect gamepad\n mark back" + fire,
                                {"--offline"});
    EXPECT_THAT(run.touchesBetween("open", "key"), IsEmpty());
    for (const auto& [from, to] :
         {std::pair{"key", "portrait"}, {"portrait", "kind"}, {"kind", "back"}, {"back", ""}}) {
        EXPECT_EQ(phasesOf(run.touchesBetween(from, to)), "began ended") << from;
    }
}

TEST_F(Menu, TheStrategyPanelCoversTheGameAndLeadsToAChaptersPage) {
    const SandboxRun run = play("connect keyboard\n wait 5\n views" + stroke("F2") + R"(
        tap "游戏攻略"
        wait 0.5
        expect "竞技场手柄攻略"
        expect-no "不再提示"
        tap "技能连招"
        tap 30,700
        views
        mark link
        tap "连招教学"
        wait 0.5
        expect-no "竞技场手柄攻略"
        views)");
    EXPECT_THAT(keyIconsShown(run), ElementsAre(true, false, true));
    EXPECT_THAT(run.touches, IsEmpty());
    EXPECT_TRUE(std::ranges::any_of(run.views.at(1).views,
                                    [](const LoggedView& view) { return view.image.ends_with("/skills.png"); }));
    const std::vector<LoggedRequest> requests = run.requestsBetween("link");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].fields.at("chapter"), "skills");
}

TEST_F(Menu, AStrategyOpensByItselfUntilItIsDeclined) {
    sandbox_.writeFile("Services/replies.json", R"([{"path": "/apiv3_2.php", "body": {
        "err": 0, "pkgname": "com.norvik.sandbox",
        "data": {"title": "新赛季", "date": 7, "show_iOS": 1, "category": [{"title": "开局"}]}}}])");
    play("wait 6\n tap @nv_close\n expect-no \"新赛季\"");
    play("wait 6\n tap \"不再提示\"\n expect-no \"新赛季\"");
    const SandboxRun run = play("wait 6\n expect-no \"新赛季\"\n tap 700,400");
    EXPECT_EQ(phasesOf(run.touches), "began ended");
}

TEST_F(Menu, WithoutAStrategyAndForHeroesTheEntriesOpenPages) {
    const std::tuple<const char*, const char*> cases[] = {{"游戏攻略", "/class.php"}, {"英雄配置", "/static/wzry/"}};
    for (const auto& [entry, page] : cases) {
        const SandboxRun run = play(fmt::format("frames 30\n tap @nv_km_logo_off\n tap \"{}\"\n frames 2", entry),
                                    {"--bundle-id", "com.example.moba"});
        EXPECT_EQ(std::ranges::count(run.requests, page, &LoggedRequest::path), 1) << entry;
    }
}

TEST_F(Menu, TheIconSwitchOutranksTheHotKeyAndLastsOverARestart) {
    const std::string menuKey = stroke("F2");
    const std::string iconKey = stroke("F1");
    const auto flip = [&](const char* picture) {
        return menuKey + fmt::format("tap \"图标\\n开/关\"\n wait 0.5\n tap @{}\n tap \"返  回\"\n", picture);
    };
    const SandboxRun first = play("connect keyboard\n views" + menuKey + "tap \"隐藏图标\"\n views" + menuKey +
                                      iconKey + "views" + menuKey + flip("nv_btn_on") + "views" + iconKey + "views",
                                  {"--offline"});
    EXPECT_THAT(keyIconsShown(first), ElementsAre(true, false, true, false, false));

    const SandboxRun second =
        play("connect keyboard\n views" + flip("nv_btn_off") + "views" + iconKey + "views", {"--offline"});
    EXPECT_THAT(keyIconsShown(second), ElementsAre(false, false, true));
}

}  // namespace
}  // namespace nv::test
