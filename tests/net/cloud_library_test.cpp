#include "net/services/cloud_library.h"

#include <gmock/gmock.h>

#include "config/preferences.h"
#include "net/services/account.h"
#include "support/online_stage.h"

namespace nv {
namespace {

using testing::ElementsAre;

class CloudLibrary : public testing::Test {
protected:
    std::optional<LoginResult> signIn(const std::string& email = sandbox::kDemoEmail,
                                      const std::string& password = sandbox::kDemoPassword) {
        std::optional<LoginResult> outcome;
        logIn(email, password, [&](LoginResult result) { outcome = result; });
        stage.settle();
        return outcome;
    }

    /// Each row as "fid title url version".
    std::vector<std::string> list() {
        std::vector<std::string> texts{"no answer"};
        getUserConfigList([&](const std::optional<std::vector<NVCFGCloudSync>>& rows) {
            if (!rows) {
                texts = {"no list"};
                return;
            }
            texts.clear();
            for (const NVCFGCloudSync& row : *rows) {
                texts.push_back(std::to_string(row.fid) + " " + row.title + " " + row.url + " " +
                                std::to_string(static_cast<int>(row.version)));
            }
        });
        stage.settle();
        return texts;
    }

    /// Whether the caller heard back, which it does whatever the service made of the change.
    template <typename Argument>
    bool answers(void (*call)(const Argument&, std::function<void()>), const std::type_identity_t<Argument>& argument) {
        bool answered = false;
        call(argument, [&] { answered = true; });
        stage.settle();
        return answered;
    }

    test::OnlineStage stage;
};

TEST_F(CloudLibrary, OnlyAGoodLoginStoresTheAccount) {
    EXPECT_EQ(signIn("nobody@example.com"), LoginResult::NoSuchAccount);
    EXPECT_EQ(signIn(sandbox::kDemoEmail, "wrong"), LoginResult::WrongPassword);
    stage.reply("/Account/Login", "", R"({"err":3})", 1);
    EXPECT_EQ(signIn(), LoginResult::WrongSecurityAnswer);
    for (const char* reply : {"junk", R"({"err":4})", R"({"err":0})", R"({"result":[1]})"}) {
        stage.reply("/Account/Login", "", reply, 1);
        EXPECT_EQ(signIn(), LoginResult::UnusableReply) << reply;
    }
    EXPECT_EQ(preferences().account().getUserId(), std::nullopt);

    stage.reply("/Account/Login", "", R"({"result":{}})", 1);
    EXPECT_EQ(signIn(), LoginResult::Success);
    EXPECT_EQ(preferences().account().getUserId(), "0");

    EXPECT_EQ(signIn(), LoginResult::Success);
    EXPECT_EQ(preferences().account().getUserId(), sandbox::kDemoUserId);

    overrideDeployment({});
    EXPECT_EQ(signIn(), LoginResult::NetworkError);
}

TEST_F(CloudLibrary, RowsAreRegisteredReplacedAndDeleted) {
    signIn();
    EXPECT_TRUE(answers(syncUserConfig, {{.title = "a", .url = "u1", .version = ConfigVersion::Legacy},
                                         {.title = "b", .url = "u2", .version = ConfigVersion::Keypad}}));
    EXPECT_THAT(list(), ElementsAre("1 a u1 1", "2 b u2 3"));

    EXPECT_TRUE(answers(syncUserConfig, {{.fid = 1, .title = "a", .url = "u3"}}));
    EXPECT_THAT(list(), ElementsAre("1 a u3 1", "2 b u2 3"));
    EXPECT_TRUE(answers(delUserConfig, {2}));
    EXPECT_THAT(list(), ElementsAre("1 a u3 1"));
    EXPECT_FALSE(stage.requests("getUserConfigList").back().fields.contains("sign"));

    // The service turns a forged token away, and the caller still hears back.
    preferences().account().saveUserInfo({.id = sandbox::kDemoUserId, .sign = "forged"});
    EXPECT_TRUE(answers(delUserConfig, {1}));
    EXPECT_TRUE(answers(syncUserConfig, {{.title = "c"}}));
    EXPECT_EQ(stage.requests("delUserConfig").back().fields.at("sign"), "forged");
    EXPECT_THAT(list(), ElementsAre("1 a u3 1"));
}

TEST_F(CloudLibrary, TheLocalServicesKeepRowsAndTheTokenInTheirFolder) {
    const test::TemporaryFolder folder;
    const auto start = [&] {
        auto services = std::make_unique<sandbox::LocalServices>(folder.path());
        test::changeDeployment([&](Deployment& settings) {
            settings.services[Service::Api] = settings.services[Service::Account] = services->url();
        });
        return services;
    };
    auto services = start();
    signIn();
    EXPECT_TRUE(answers(syncUserConfig, {{.title = "a", .url = "u1"}}));

    services = start();
    EXPECT_TRUE(answers(syncUserConfig, {{.title = "b", .url = "u2"}}));
    EXPECT_THAT(list(), ElementsAre("1 a u1 1", "2 b u2 1"));
}

TEST_F(CloudLibrary, AListSurvivesOddReplies) {
    stage.reply("/api/android", "", R"({"data":[{"fid":"17","title":"a","version":2},5,{"title":[]}]})", 1);
    EXPECT_THAT(list(), ElementsAre("17 a  2", "0   0"));
    for (const char* reply : {"junk", R"({"data":{"a":{}}})", R"({"err":1,"data":[{}]})"}) {
        stage.reply("/api/android", "", reply, 1);
        EXPECT_THAT(list(), ElementsAre("no list")) << reply;
    }
}

}  // namespace
}  // namespace nv
