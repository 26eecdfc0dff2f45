// The input is the body of every reply: to the start-up requests, the download that they lead to, a login, the cloud
// library's requests and an upload.

#include "config/preferences.h"
#include "hub/configuration/cloud_merge.h"
#include "net/services/account.h"
#include "net/services/cloud_library.h"
#include "net/services/game_services.h"
#include "net/storage/cloud_storage.h"
#include "support/checked_engine.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

/// Long enough for the last start-up request and a retry.
constexpr double kStartUpTime = 16;

class News final : public GameServicesDelegate {
    void showGameForbiddenDialog(const std::string&, const std::string&) override {}
    void showUpgradeDialog() override {}
    void onStrategyDue() override {}
};

void startUp() {
    News news;
    GameServices services;
    services.setDelegate(&news);
    services.loadNetworkData();
    platform::ManualClock::advance(kStartUpTime);
    if (const NVCFGEntityList* cloud = preferences().store().readNVCByType(ConfigFile::Cloud)) {
        play(firstCloud2EmptyLocal(*cloud));
    }
}

void useAccount() {
    int unanswered = 0;
    const auto answer = [&unanswered] {
        ++unanswered;
        return [&unanswered](const auto&...) { --unanswered; };
    };
    logIn("player@example.com", "password", answer());
    getUserConfigList(
        [&](const auto& rows) { syncUserConfig(rows.value_or(std::vector<NVCFGCloudSync>()), answer()); });
    delUserConfig({1}, answer());
    uploadToCloudStorage("{}", "/1/file.nvc", answer());
    platform::ManualClock::drain();
    require(unanswered == 0, "every request is answered once");
}

}  // namespace

void runInput(std::string_view input) {
    startAfresh();
    server = [input](const platform::HttpRequest&) {
        return platform::HttpResult{.status = 200, .mediaType = "text/plain", .body = std::string(input)};
    };
    preferences().settings().saveTutorialFlow(1);
    startUp();
    useAccount();

    const auto userId = preferences().account().getUserId();
    restartLibrary();
    require(preferences().settings().getTutorailFlow() == 1 && preferences().account().getUserId() == userId,
            "no reply spoils the settings file");
}

}  // namespace nv::fuzz
