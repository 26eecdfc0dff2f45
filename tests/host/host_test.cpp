#include <gtest/gtest.h>

#include "host/controller_model.h"
#include "host/deployment.h"
#include "host/host_game.h"
#include "host/quill_utility.h"
#include "support/temporary_home.h"

namespace nv {
namespace {

TEST(QuillUtility, ComparesVersionsByLengthThenByNumber) {
    const struct {
        const char* older;
        const char* newer;
        bool isNewer;
    } cases[] = {
        {"1.9", "1.10", true},  {"1.10", "1.9", false},  {"1.2.3", "1.2.3", false}, {"1.2", "1.2.0", true},
        {"2.0", "1.0.1", true}, {"1.2.4", "1.3", false}, {"1.beta", "1.1rc", true}, {"2.1", "1.5", false},
    };
    for (const auto& [older, newer, isNewer] : cases) {
        EXPECT_EQ(QuillUtility::isNewVersionWithOld(older, newer), isNewer) << older << " to " << newer;
    }
}

TEST(QuillUtility, APureIntegerHasNothingElseInIt) {
    for (const char* text : {"12", "-7", " +3 "}) {
        EXPECT_TRUE(QuillUtility::isPureInt(text)) << text;
    }
    for (const char* text : {"", "-", "12a", "1.5", "1 2"}) {
        EXPECT_FALSE(QuillUtility::isPureInt(text)) << text;
    }
}

TEST(ControllerModel, TheMakerIsAPrefixAndTheAdapterCodeMayStandAnywhere) {
    for (const char* name : {"NORVIK CRESTEL", "Tessaro", "DfuTarg"}) {
        EXPECT_TRUE(ControllerModel::isNorvik(name)) << name;
    }
    EXPECT_FALSE(ControllerModel::isNorvik("My Norvik"));
    EXPECT_TRUE(ControllerModel::isTypeH2("Norvik H2"));
    EXPECT_TRUE(ControllerModel::isTypeH2("j3pro"));
    EXPECT_FALSE(ControllerModel::isTypeH2("Norvik Tarsel2"));
}

TEST(Deployment, NothingIsConfiguredAsShipped) {
    const test::TemporaryHome home;
    EXPECT_EQ(deployment().url(Service::Api, "/api/android"), "");
    EXPECT_EQ(deployment().storage.endpoint, "");
    EXPECT_FALSE(HostGame::isTencentSmoba());
}

TEST(Deployment, TakesOnlyHttpsAndLoopbackAddresses) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://api.example.com/", "https://api.example.com/x"},
        {"http://127.0.0.1:8080/api", "http://127.0.0.1:8080/api/x"},
        {"http://localhost", "http://localhost/x"},
        {"http://[::1]:80", "http://[::1]:80/x"},
        {"http://api.example.com", ""},
        {"http://127.0.0.1.example.com", ""},
        {"http://localhost:80@example.com", ""},
        {"file:///etc", ""},
    };
    for (const auto& [address, url] : cases) {
        Deployment settings;
        settings.merge(R"({"services": {"api": ")" + address + "\"}}");
        EXPECT_EQ(settings.url(Service::Api, "/x"), url) << address;
    }
}

TEST(Deployment, ALaterFileChangesOnlyTheSettingsThatItHolds) {
    Deployment settings;
    settings.merge(R"({"services": {"api": "https://a", "sync": "https://b", "data": "https://c"},
                       "storage": {"operator": "me"}, "games": {"moba": ["one"]}})");
    settings.merge(R"({"services": {"api": "https://d", "sync": ""}, "storage": 7, "games": {"moba": [2, "two"]}})");
    settings.merge("not JSON");

    EXPECT_EQ(settings.url(Service::Api), "https://d");
    EXPECT_EQ(settings.url(Service::Sync), "");
    EXPECT_EQ(settings.url(Service::Data), "https://c");
    EXPECT_EQ(settings.storage.operatorName, "me");
    EXPECT_EQ(settings.games.moba, std::vector<std::string>{"two"});
}

TEST(HostGame, IsRecognisedByTheListsInItsHome) {
    const test::TemporaryHome home({.bundleIdentifier = "com.example.moba.hd"});
    home.write("deployment.json", R"({"games": {"moba": ["", "com.example.moba"], "edge_reset": ["example.moba"],
        "fair_play": [""], "portrait_coordinates": ["example.moba"], "suffix_window": ["com.example"]}})");

    EXPECT_TRUE(HostGame::isTencentSmoba());
    EXPECT_EQ(HostGame::canonicalBundleId(), "com.example.moba");
    EXPECT_TRUE(HostGame::isEdgeResetGame()) << "matches anywhere in the identifier";
    EXPECT_FALSE(HostGame::usesPortraitCoordinates()) << "matches only at the start";
    EXPECT_FALSE(HostGame::isTencentHubghd()) << "an empty entry matches nothing";
    EXPECT_TRUE(HostGame::isSuffixWindowGame());
}

}  // namespace
}  // namespace nv
