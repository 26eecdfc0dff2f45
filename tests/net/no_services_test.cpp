#include <gtest/gtest.h>

#include "config/preferences.h"
#include "net/services/account.h"
#include "net/services/cloud_library.h"
#include "net/services/game_services.h"
#include "net/services/pages.h"
#include "net/stats/event_tool.h"
#include "net/stats/usage_reports.h"
#include "net/storage/cloud_storage.h"
#include "platform/http/http_client.h"
#include "support/stage.h"

namespace nv {
namespace {

TEST(ShippedDeployment, NothingReachesTheNetworkAndEveryCallerStillHearsBack) {
    test::Stage stage;
    GameServices services;
    services.loadNetworkData();
    postUserData(UsageAction::GameStarted, std::nullopt);
    postBLEConnectError();
    postGuideEvent("finish");
    postImportEvent("sum_c");
    NVEventTool::sharedNVEventTool().onStartEvent();
    int failures = 0;
    logIn("a", "b", [&](LoginResult result) { failures += result == LoginResult::NetworkError; });
    getUserConfigList([&](const auto& rows) { failures += !rows; });
    uploadToCloudStorage("x", "/x", [&](const StorageResult& result) { failures += !result.url; });

    // Nothing here lets the network run, so a request that had gone out would stay under way.
    for (int second = 0; second < 40; ++second) {
        ASSERT_FALSE(platform::hasHttpRequestsUnderWay()) << second;
        stage.wait(1);
    }
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(strategyPageUrl() + recommendedPageUrl() + syncPageUrl(), "");
}

TEST(ShippedDeployment, ARequestToNoAddressFailsWithoutAWord) {
    test::Stage stage;
    // The folders are made, and logged, on first use.
    preferences();
    testing::internal::CaptureStderr();
    NVEventTool::sharedNVEventTool().onStartEvent();
    bool listed = true;
    int changesAnswered = 0;
    getUserConfigList([&](const auto& rows) { listed = rows.has_value(); });
    syncUserConfig({}, [&] { ++changesAnswered; });
    delUserConfig({1}, [&] { ++changesAnswered; });
    stage.wait(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(listed);
    EXPECT_EQ(changesAnswered, 2);
}

}  // namespace
}  // namespace nv
