#include <filesystem>

#include "platform/core/environment.h"
#include "scenarios/scenario.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using platform::Json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Key;
using Fields = std::map<std::string, std::string>;

const std::string kPressA = "mark dash" + stroke("A");

/// The whole seconds at which the requests with that action were made.
std::vector<int> secondsOf(const SandboxRun& run, const std::string& action) {
    std::vector<int> seconds;
    for (const LoggedRequest& request : run.requests) {
        if (request.fields.contains("action") && request.fields.at("action") == action) {
            seconds.push_back(request.frame / 60);
        }
    }
    return seconds;
}

class Services : public Scenario {
protected:
    Services() { skipFirstRun(); }

    void setReplies(std::string_view replies) { sandbox_.writeFile("Services/replies.json", replies); }
    Json deploymentFile() const { return Json::parse(sandbox_.readFile("deployment.json").value_or("")); }

    /// The platform library looks for the pages program beside itself, and the game has our libraries from the
    /// sandbox's own installation, so a copy of it in the folder without the pages program starts whatever lies in
    /// its bin/.
    void moveInstallationTo(const TemporaryFolder& elsewhere) {
        const platform::Path bundle = platform::resourceBundleDirectory();
        const platform::Path lib = elsewhere.path() / "lib";
        std::filesystem::create_directories(elsewhere.path() / "bin");
        std::filesystem::create_directories(lib);
        for (const char* program : {"nv-sandbox", "nv-demo-game"}) {
            std::filesystem::copy(platform::helperProgram(program), elsewhere.path() / "bin");
        }
        for (const auto& file : std::filesystem::directory_iterator(bundle.parent_path())) {
            if (file.is_regular_file()) {
                std::filesystem::copy(file.path(), lib);
            }
        }
        std::filesystem::create_directory_symlink(bundle, lib / bundle.filename());
        sandbox_.playFrom(elsewhere.path() / "bin/nv-sandbox");
    }
};

TEST_F(Services, AFreshStartMakesEachRequestAtItsTime) {
    const SandboxRun run = play("wait 1\n expect \"配置导入成功\"\n wait 30");

    std::vector<std::string> lines;
    for (const LoggedRequest& request : run.requests) {
        lines.push_back(fmt::format("{} {} {}", request.frame, request.method, request.path));
    }
    ASSERT_THAT(lines,
                ElementsAre("0 POST /dev/da/api.php", "0 POST /lumora/addBehaviour", "60 POST /api/android",
                            "60 GET /files/cloud.nvc", "120 GET /api.php", "300 GET /apiv3_2.php", "900 GET /api/ios"));
    const std::string game = "com.norvik.sandbox";
    EXPECT_THAT(
        run.requests[0].fields,
        ElementsAre(Key("UUID"), Key("action"), Key("appName"), Key("appVersion"), Key("deviceID"), Key("deviceModel"),
                    Key("deviceName"), Key("gamepad"), Key("identifier"), Key("network"), Key("sysVersion")));
    EXPECT_THAT(run.requests[0].fields, IsSupersetOf(Fields{{"action", "游戏启动"}, {"appName", game}}));
    EXPECT_THAT(run.requests[1].fields, IsSupersetOf(Fields{{"appid", "117"}, {"title", "启动：Prism Arena"}}));
    EXPECT_EQ(run.requests[2].fields,
              (Fields{{"action", "getGameConfig"}, {"pkgname", game}, {"width", "16"}, {"height", "9"}}));
    EXPECT_EQ(run.requests[4].fields, (Fields{{"action", "get_game_version"}, {"bundleID", game}}));
    EXPECT_EQ(run.requests[5].fields,
              (Fields{{"action", "get_game_strategy_data"}, {"data", R"({"pkgname":")" + game + R"("})"}}));
    EXPECT_EQ(run.requests[6].fields, (Fields{{"action", "getGameNotice"}, {"pkgname", game}}));
}

TEST_F(Services, TheCloudDefaultIsPlayedAndFetchedOnlyOnce) {
    setReplies(R"([{"path": "/files/cloud.nvc",
                    "body": {"gamepad_list": [{"keys": [{"key": "A", "type": 1, "x": 0.5, "y": 0.5}]}]}}])");
    for (const int downloads : {1, 0}) {
        const SandboxRun run = play("connect gamepad\n" + kPressA);
        EXPECT_EQ(run.touchesBetween("dash").at(0).location, (platform::Point{667, 375}));
        EXPECT_EQ(std::ranges::count(run.requests, "/files/cloud.nvc", &LoggedRequest::path), downloads);
    }
}

TEST_F(Services, AFolderOfTheirOwnServesFilesOverTls) {
    const TemporaryFolder shared;
    shared.write("replies.json", R"([
        {"path": "/api/android",
         "body": {"data": {"date": 1, "url": "https://norvik-user-config.files.norvik.test/a?sign=token&name=a.nvc"}}},
        {"path": "/a", "body": "{}"}])");
    const SandboxRun run = play("wait 1", {"--services", shared.path()});

    EXPECT_EQ(sandbox_.readFile("Documents/cfg/cloud.nvc"), "{}");
    EXPECT_EQ(run.requests.back().fields, (Fields{{"name", "a.nvc"}, {"sign", "token"}}));
}

TEST_F(Services, WhenTheyAreDownTheRetriesGoOnAndSoDoesTheGame) {
    setReplies(R"([{"path": "/api/android", "delivery": "broken"}, {"path": "/apiv3_2.php", "body": {"err": 1}},
                   {"path": "/api.php", "status": 500, "body": "<html>"}, {"path": "/api/ios", "body": "[[["}])");
    const SandboxRun run = play("connect gamepad\n wait 50\n" + kPressA);

    EXPECT_THAT(secondsOf(run, "getGameConfig"), ElementsAre(1, 11, 21, 31, 41, 51));
    EXPECT_THAT(secondsOf(run, "get_game_strategy_data"), ElementsAre(5, 15, 25, 35));
    EXPECT_THAT(secondsOf(run, "get_game_version"), ElementsAre(2));
    EXPECT_EQ(phasesOf(run.touchesBetween("dash")), "began ended");
}

TEST_F(Services, TheGameIsPlayedWhileARequestHangs) {
    setReplies(R"([{"path": "/api/android", "delivery": "never", "times": 1}])");
    const SandboxRun run = play("connect gamepad\n" + kPressA + "wait 30");

    EXPECT_EQ(run.touchesBetween("dash").at(0).frame, run.frameOf("dash") + 1);
    EXPECT_THAT(secondsOf(run, "getGameConfig"), ElementsAre(1, 21));
}

TEST_F(Services, AnUpdateOnlyInformsButANoticeTakesEveryFinger) {
    setReplies(R"([{"path": "/api.php", "body": {"bundleID": "com.norvik.sandbox", "version": "9"}},
                   {"path": "/api/ios", "body": {"data": {"title": "暂停支持", "content": "请等待更新"}}}])");
    const SandboxRun run = play(R"(wait 3
        expect "游戏更新"
        tap "确定"
        mark free
        tap 1200,650
        wait 12
        expect "暂停支持"
        mark blocked
        tap 1200,650)");

    EXPECT_EQ(phasesOf(run.touchesBetween("free", "blocked")), "began ended");
    EXPECT_THAT(run.touchesBetween("blocked"), IsEmpty());
}

TEST_F(Services, AConfigurationImportedFromTheRecommendedPageIsPlayed) {
    const SandboxRun run = play(R"(connect gamepad
        wait 4
        tap @nv_km_logo_on
        wait 0.5
        tap "英雄配置"
        wait 1
        expect-no "配置导入成功"
        tap 1254,232
        wait 0.5
        expect "配置导入成功"
        expect-no @nv_webview_close_n
        )" + kPressA,
                                {"--bundle-id", "com.example.moba"});

    EXPECT_THAT(run.touchesBetween("dash").at(0).location, IsNear(kFire));
    EXPECT_TRUE(sandbox_.readFile("Documents/cfg/经典面键.plist"));
}

TEST_F(Services, WithoutThePagesProgramTheGamePlaysOnAndBothWebViewsClose) {
    const TemporaryFolder elsewhere;
    moveInstallationTo(elsewhere);

    for (const char* entry : {"游戏攻略", "英雄配置"}) {
        const SandboxRun run =
            play("connect gamepad" + stroke("SELECT") + "tap \"" + entry + "\"\n wait 0.5\n" + kPressA + R"(
            tap @nv_webview_refresh_n
            tap @nv_webview_close_n
            tap 300,300)",
                 {"--bundle-id", "com.example.moba"});
        EXPECT_TRUE(run.logged("nv-web, is missing")) << entry;
        EXPECT_EQ(phasesOf(run.touches), "began ended began ended") << entry;
    }
}

TEST_F(Services, OfWhatThePagesProgramWritesOnlyItsOwnLinesReachTheLog) {
    const TemporaryFolder elsewhere;
    moveInstallationTo(elsewhere);
    elsewhere.write("bin/nv-web", R"(#!/bin/sh
        echo "[1:2:ERROR:ssl_client_socket_impl.cc(999)] handshake failed; returned -1" >&2
        echo "nv-web: the page cannot be drawn" >&2)");
    std::filesystem::permissions(elsewhere.path() / "bin/nv-web", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    const SandboxRun run = play("connect gamepad" + stroke("SELECT") + "tap \"游戏攻略\"\n wait 0.5\n");
    EXPECT_TRUE(run.logged("[NVKeymappingHelper] nv-web: the page cannot be drawn\n")) << run.log;
    EXPECT_FALSE(run.logged("handshake")) << run.log;
}

TEST_F(Services, AHomesOwnSettingsOutliveThoseOfTheSandbox) {
    sandbox_.writeFile("deployment.json", R"({"services": {"data": ""}, "games": {"moba": ["com.norvik"]}})");
    for (int start = 0; start < 2; ++start) {
        const SandboxRun run = play("wait 5");
        EXPECT_EQ(std::ranges::count(run.requests, "/lumora/addBehaviour", &LoggedRequest::path), 0);
        ASSERT_THAT(secondsOf(run, "get_game_strategy_data"), ElementsAre(5));
        EXPECT_EQ(run.requests.back().fields.at("data"), R"({"pkgname":"com.norvik"})");
    }

    play("frames 1", {"--offline"});
    EXPECT_EQ(deploymentFile()["services"], Json({{"data", ""}}));
    EXPECT_EQ(deploymentFile()["games"]["fair_play"], Json::array({"com.example.shooter"}));

    sandbox_.writeFile("deployment.json", "{");
    EXPECT_EQ(sandbox_.play("frames 1").exitStatus, 2);
    EXPECT_EQ(sandbox_.readFile("deployment.json"), "{");
}

}  // namespace
}  // namespace nv::test
