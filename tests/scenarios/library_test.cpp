#include <filesystem>

#include "scenarios/scenario.h"
#include "services/demo_account.h"

namespace nv::test {
namespace {

using platform::Json;
using testing::ElementsAre;

const std::string kOpenImport = "\nwait 4\ntap @nv_km_logo_on\nwait 0.5\ntap \"导入配置\"\nwait 0.5\n";
const std::string kPressA = "\nmark dash" + stroke("A");

std::string tap(std::initializer_list<std::string_view> texts) {
    std::string lines = "\n";
    for (const std::string_view text : texts) {
        lines += fmt::format(fmt::runtime(text.starts_with('@') ? "tap {}\n" : "tap \"{}\"\n"), text) + "wait 0.5\n";
    }
    return lines;
}

std::string typeName(std::string_view name) {
    return tap({"@floatingsetting_icon_clear", "请输入名称"}) + fmt::format("type \"{}\"\n", name);
}

/// A configuration whose A key touches that far across the middle of the screen.
Json configuration(const char* title, const char* x) {
    return {{"title", title},
            {"keys", Json::array({{{"key", "A"}, {"type", 1}, {"x", x}, {"y", "0.5000"}, {"show", 1}}})}};
}

class Library : public Scenario {
protected:
    Library() {
        skipFirstRun();
        // Without this choice on record, the recommended default would replace the working configuration.
        play("connect gamepad" + kOpenEditor + kApply);
        setLibrary(0);
    }

    void setLibrary(int modify) {
        sandbox_.setLocalConfigurations({{"modify", modify},
                                         {"gamepad_list",
                                          {configuration("working", "0.2500"), configuration("mine", "0.5000"),
                                           configuration("other", "0.7500")}}});
    }

    SandboxRun run(const std::string& script) { return play("connect gamepad\n" + script); }

    /// Each gamepad configuration as its title and its first key's place.
    std::vector<std::string> stored() const {
        std::vector<std::string> lines;
        const Json file = sandbox_.localConfigurations();
        for (const Json& each : file["gamepad_list"]) {
            lines.push_back(each["title"].get<std::string>() + " " + each["keys"][0]["x"].get<std::string>());
        }
        return lines;
    }
};

TEST_F(Library, OwnLegacyAndRecommendedConfigurationsAreImportedAndPlayed) {
    sandbox_.writeFile("Documents/cfg/hero.plist", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>desc</key>
        <string></string><key>info</key><array><string>4,0.5,0.25,1,0</string></array></dict></plist>)");
    const std::pair<std::string, platform::Point> imports[] = {
        {tap({"other"}), onScreen(0.75, 0.5)},
        {tap({"hero"}), onScreen(0.5, 0.25)},
        {tap({"推荐配置", "连点开火"}), kDash},
    };
    for (const auto& [choice, place] : imports) {
        const SandboxRun played = run(kOpenImport + choice + tap({"确定"}) + "expect \"配置导入成功\"" + kPressA);
        EXPECT_THAT(played.touchesBetween("dash").at(0).location, IsNear(place)) << choice;
    }
}

TEST_F(Library, UnsavedChangesAreAskedAboutOverTheGameAndOverTheEditor) {
    for (const std::string& import : {kOpenImport, kOpenEditor + tap({"@btn_setting_import"})}) {
        setLibrary(1);
        run(import + tap({"不保存", "取消"}) + "expect-no \"导入设置\"");
        EXPECT_EQ(sandbox_.localConfigurations()["modify"], 1);

        run(import + tap({"保存"}) + "expect \"working\"" + typeName("我的新配置") + tap({"保存并应用"}) +
            "expect-no \"导入设置\"\n expect-no @btn_setting_import" + kOpenImport + tap({"我的新配置"}));
        EXPECT_THAT(stored(), ElementsAre("我的新配置 0.2500", "mine 0.5000", "other 0.7500", "我的新配置 0.2500"));
    }
}

TEST_F(Library, ASavedConfigurationIsReplacedOnlyWithConsent) {
    run(kOpenEditor + kApply + "expect @vantamap_gp_after_a" + kOpenImport + tap({"保存"}) + typeName("mine") +
        tap({"保存并应用", "取消"}) + "resize 812x375\n frames 2\n expect \"mine\"" + tap({"取消"}) +
        "expect @vantamap_gp_after_a");
    EXPECT_THAT(stored(), ElementsAre("working 0.2500", "mine 0.5000", "other 0.7500"));

    run(kOpenEditor + tap({"@btn_setting_save_as"}) + typeName("mine") + tap({"保存并应用", "替换并应用"}) +
        "expect-no @btn_setting_import");
    EXPECT_THAT(stored(), ElementsAre("mine 0.2500", "mine 0.2500", "other 0.7500"));
}

TEST_F(Library, ARenameInTheEditorKeepsTheWorkingConfigurationUntilTheImport) {
    const std::string openImport = kOpenEditor + tap({"@btn_setting_import"});
    run(openImport + tap({"@floatingsetting_icon_update"}) + typeName("renamed") + tap({"保存"}));
    EXPECT_THAT(stored(), ElementsAre("working 0.2500", "renamed 0.5000", "other 0.7500"));

    const SandboxRun played = run(openImport + tap({"确定"}) + "expect-no @btn_setting_import" + kPressA);
    EXPECT_THAT(played.touchesBetween("dash").at(0).location, IsNear(onScreen(0.5, 0.5)));
}

class CloudSync : public Library {
protected:
    static constexpr const char* kWrongPassword = "p&ss+w%rd";

    static std::string logIn() { return kOpenSync + fillInLogin(); }

    /// Gets the password wrong once.
    static std::string fillInLogin() {
        return tap({"请输入您的手机号/邮箱"}) + fmt::format("type \"{}\"", sandbox::kDemoEmail) + tap({"请输入密码"}) +
               fmt::format("type \"{}\"", kWrongPassword) + tap({"登录"}) + "expect \"密码错误\"" +
               tap({"@login_btn_close", "请输入密码"}) + fmt::format("type \"{}\"", sandbox::kDemoPassword) +
               tap({"登录"}) + kIdle;
    }

    /// Whatever the script does, no secret gets into the log or into a file of the home or of the services.
    SandboxRun playIn(const Sandbox& home, const std::string& script) {
        SandboxRun played = home.play(script, {"--services", services_.path().string()});
        EXPECT_TRUE(played.succeeded());

        std::string seen = played.log;
        for (const platform::Path& folder : {home.home(), services_.path()}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                seen += platform::readFile(entry.path()).value_or("");
            }
        }
        for (const LoggedRequest& request : played.requests) {
            for (const auto& [name, value] : request.fields) {
                if (name == "password" || name == "sign") {
                    EXPECT_EQ(seen.find(value), std::string::npos) << name;
                }
            }
        }
        return played;
    }

    static inline const std::string kOpenSync = "connect gamepad" + kOpenImport + tap({"云端同步"});
    static inline const std::string kIdle = "\nexpect-no @cloud_sync_loading\n";
    static inline const std::string kLogOut = tap({"@cloud_sync_logout", "退出"});
    TemporaryFolder services_;
};

TEST_F(CloudSync, AConfigurationTravelsToASecondHome) {
    playIn(sandbox_, logIn() + tap({"mine", "上传"}) + "expect \"刚刚\"" + kIdle);

    const Sandbox second;
    second.writeFile(kDefaultsFile, *sandbox_.readFile(kDefaultsFile));
    playIn(second, logIn() + tap({"mine", "下载", "删除", "删除"}) + "expect-no \"刚刚\"" + kIdle + kLogOut +
                       tap({"mine", "云端同步"}) + "expect \"请输入密码\"");

    // Any write spells the first home's file out as the second's is.
    run(kOpenImport + tap({"确定"}));
    EXPECT_EQ(second.localConfigurations()["gamepad_list"].back(), sandbox_.localConfigurations()["gamepad_list"][1]);
}

TEST_F(CloudSync, ATokenThatEndedWithItsRunIsAskedForWhenItIsNeeded) {
    playIn(sandbox_, logIn());
    playIn(sandbox_, kOpenSync + tap({"mine", "上传"}) + fillInLogin() + tap({"mine", "上传"}) + "expect \"刚刚\"");
    playIn(sandbox_,
           kOpenSync + tap({"刚刚", "删除"}) + fillInLogin() + tap({"刚刚", "删除", "删除"}) + "expect-no \"刚刚\"");
}

TEST_F(CloudSync, AFailureAtAnyStepLosesNothingAndLeavesNoSpinner) {
    playIn(sandbox_, logIn() + tap({"mine", "上传"}) + kLogOut);
    const auto cloudRows = [&] { return Json::parse(services_.read("state.json"))["rows"]; };
    const Json before = cloudRows();
    const std::string url = before.at(0)["url"];

    Json replies = Json::parse(R"([
        {"path": "/api/android", "action": "getUserConfigList", "status": 500, "body": "Down", "times": 1},
        {"path": "/storage", "body": {}, "times": 1},
        {"path": "/api/android", "action": "syncUserConfig", "delivery": "broken"},
        {"path": "/api/android", "action": "delUserConfig", "body": {"err": 4}}])");
    replies.push_back({{"path", url.substr(url.find('/', url.find("//") + 2))}, {"delivery", "broken"}});
    services_.write("replies.json", replies.dump());

    const std::string upload = tap({"上传", "替换"}) + kIdle;
    const SandboxRun played = playIn(sandbox_, logIn() + "expect-no \"刚刚\"" + tap({"@cloud_sync_reload"}) +
                                                   "tap 200,230" + upload + upload + tap({"刚刚", "下载", "替换"}) +
                                                   kIdle + tap({"删除", "删除"}) + kIdle + "expect \"刚刚\"");
    for (const char* line : {"could not be loaded", "was not uploaded", "was not downloaded", "did not confirm"}) {
        EXPECT_TRUE(played.logged(line)) << line;
    }
    EXPECT_EQ(cloudRows(), before);
    EXPECT_THAT(stored(), ElementsAre("working 0.2500", "mine 0.5000", "other 0.7500"));
}

}  // namespace
}  // namespace nv::test
