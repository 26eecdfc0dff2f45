#include "net/services/game_services.h"

#include <gmock/gmock.h>

#include "config/preferences.h"
#include "support/online_stage.h"

namespace nv {
namespace {

using sandbox::ServiceReply;

class StartUpRequests : public testing::Test, public GameServicesDelegate {
protected:
    void showGameForbiddenDialog(const std::string& title, const std::string& content) override {
        shown += "notice " + title + " " + content;
    }
    void showUpgradeDialog() override { shown += "upgrade"; }
    void onStrategyDue() override { shown += "strategy"; }

    void SetUp() override { runAs("com.game", "1.0"); }

    void runAs(const std::string& bundleId, const std::string& version) {
        platform::overrideEnvironment({.bundleIdentifier = bundleId, .version = version, .home = stage.home().path()});
    }

    /// What a start of that many seconds shows.
    std::string start(double seconds) {
        shown.clear();
        GameServices services;
        services.setDelegate(this);
        services.loadNetworkData();
        stage.waitSettled(seconds);
        return shown;
    }

    std::size_t countOf(std::string_view action, const std::string& path, const ServiceReply& reply) {
        const std::size_t before = stage.requests(action).size();
        stage.services().addReply({.path = path, .action = std::string(action), .reply = reply, .times = 1});
        start(26);
        return stage.requests(action).size() - before;
    }

    test::OnlineStage stage;
    std::string shown;
};

TEST_F(StartUpRequests, TheConfigurationIsAskedForByScreenShape) {
    const std::pair<platform::Size, std::string> cases[] = {
        {{812, 375}, "812:375"}, {{375, 812}, "812:375"}, {{896, 414}, "2:1"}, {{950, 500}, "2:1"},
        {{667, 375}, "16:9"},    {{1024, 768}, "4:3"},    {{480, 320}, "4:3"},
    };
    for (const auto& [screen, shape] : cases) {
        stage.resize(screen);
        start(1);
        const auto request = stage.requests("getGameConfig").back();
        EXPECT_EQ(request.field("width") + ":" + request.field("height"), shape);
    }
}

TEST_F(StartUpRequests, TheConfigurationIsAskedForAgainOnlyAfterAFailureOrAnError) {
    const std::pair<ServiceReply, std::size_t> cases[] = {
        {{.body = R"({"err":0})"}, 1}, {{.body = R"({"err":"3"})"}, 1},
        {{.body = "[]"}, 1},           {{.body = "junk"}, 1},
        {{.body = R"({"err":1})"}, 2}, {{.delivery = ServiceReply::Delivery::Broken}, 2},
    };
    for (const auto& [reply, count] : cases) {
        EXPECT_EQ(countOf("getGameConfig", "/api/android", reply), count) << reply.body;
    }
}

TEST_F(StartUpRequests, EveryRecommendedConfigurationHoldsTheControlsOfTheDefault) {
    start(1);
    const auto cloud = NVCFGIOCenter::readNVCByPath(NVCFGIOCenter::pathOf(ConfigFile::Cloud));
    ASSERT_TRUE(cloud);
    for (const auto* list : {&cloud->gamepadList, &cloud->keydMosList, &cloud->v1List}) {
        ASSERT_GT(list->size(), 1U);
        for (const NVCFGEntity& configuration : *list) {
            EXPECT_EQ(configuration.keyList.size(), list->front().keyList.size()) << configuration.title;
            EXPECT_EQ(configuration.jsList.size(), list->front().jsList.size()) << configuration.title;
        }
    }
}

TEST_F(StartUpRequests, AStrategyForAnotherGameIsRetriedAndJunkIsNot) {
    EXPECT_EQ(countOf("get_game_strategy_data", "/apiv3_2.php", {.body = "junk"}), 1U);
    EXPECT_EQ(countOf("get_game_strategy_data", "/apiv3_2.php", {.body = R"({"pkgname":"com.other"})"}), 2U);
    EXPECT_FALSE(preferences().strategy().isEmptyGameStrategy());
    EXPECT_EQ(countOf("get_game_strategy_data", "/apiv3_2.php", {}), 0U) << "a strategy is held";
    EXPECT_EQ(shown, "");
}

TEST_F(StartUpRequests, AnEditionOfTheMobaGameGetsThatGamesStrategy) {
    runAs("com.moba.edition", "1.0");
    test::changeDeployment([](Deployment& settings) { settings.games.moba = {"com.moba"}; });
    stage.reply("/apiv3_2.php", "", R"({"pkgname":"com.moba","data":{"date":5,"show_iOS":1,"category":[{}]}})");

    EXPECT_EQ(start(5), "strategy");
    EXPECT_EQ(stage.requests("/apiv3_2.php").at(0).field("data"), R"({"pkgname":"com.moba"})");
    EXPECT_EQ(stage.requests("getGameConfig").at(0).field("pkgname"), "com.moba.edition");
}

TEST_F(StartUpRequests, AnUpgradeIsOfferedOnlyForAVersionThatNeverRanHere) {
    preferences();
    runAs("com.game", "2.0");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"bundleID":"com.game","version":"1.5"})", "upgrade"},
        {R"({"bundleID":"com.game","version":"2.0"})", ""},
        {R"({"bundleID":"com.game","version":"1.0"})", ""},
        {R"({"bundleID":"com.game","version":[3]})", ""},
        {R"({"bundleID":"com.Game","version":"3.0"})", ""},
        {R"({"bundleID":"com.game","version":"3.0","err":1})", ""},
    };
    for (const auto& [reply, expected] : cases) {
        stage.reply("/api.php", "", reply, 1);
        EXPECT_EQ(start(2), expected) << reply;
    }
}

TEST_F(StartUpRequests, ANoticeNeedsATitleAndAText) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"data":{"title":"T","content":"C"}})", "notice T C"},
        {R"({"data":{"title":"T","content":"C"},"err":"2"})", ""},
        {R"({"data":{"title":"","content":"C"}})", ""},
        {R"({"data":{"title":"T","content":7}})", ""},
        {R"({"data":["T","C"]})", ""},
    };
    for (const auto& [reply, expected] : cases) {
        stage.reply("/api/ios", "", reply, 1);
        EXPECT_EQ(start(15), expected) << reply;
    }
}

}  // namespace
}  // namespace nv
