#include "net/services/game_services.h"

#include <nlohmann/json.hpp>

#include "config/preferences.h"
#include "host/deployment.h"
#include "host/host_game.h"
#include "host/quill_utility.h"
#include "net/bridge/js_bridge_tool.h"
#include "net/requests/http_tool.h"
#include "platform/views/screen.h"

namespace nv {
namespace {

using platform::escapeUrlComponent;
using platform::Json;

constexpr double kConfigurationDelay = 1;
constexpr double kVersionDelay = 2;
constexpr double kStrategyDelay = 5;
constexpr double kNoticeDelay = 15;
constexpr double kRetryDelay = 10;
constexpr int kMaxStrategyRetries = 3;

/// The service's way of saying that it has no configuration for this game.
constexpr int kStopAsking = 3;

/// The service keeps one configuration for each of a few screen shapes.
struct ScreenShape {
    int width = 0;
    int height = 0;
};

ScreenShape shapeOf(platform::Size screen) {
    constexpr ScreenShape kNotched{812, 375};
    constexpr float kWideRatio = 1.9F;
    constexpr float kTabletRatio = 1.5F;

    const auto longer = static_cast<float>(screen.longerSide());
    const auto shorter = static_cast<float>(screen.shorterSide());
    if (longer == kNotched.width && shorter == kNotched.height) {
        return kNotched;
    }
    const float ratio = longer / shorter;
    if (ratio >= kWideRatio) {
        return {2, 1};
    }
    return ratio <= kTabletRatio ? ScreenShape{4, 3} : ScreenShape{16, 9};
}

}  // namespace

void GameServices::loadNetworkData() {
    preferences().cloudDefaults().setDownloader([](const auto& url, const auto& path, auto stored) {
        NVJSBridgeTool::sharedNVJSBridgeTool().downloads().downloadCloudNVC(url, path, std::move(stored));
    });
    configurationTimer_.startOnce(kConfigurationDelay, [this] { loadYunCFG(); });
    versionTimer_.startOnce(kVersionDelay, [this] { loadGameVersion(); });
    strategyTimer_.startOnce(kStrategyDelay, [this] { loadGameStrategy(); });
    noticeTimer_.startOnce(kNoticeDelay, [this] { loadGameForbidden(); });
}

void GameServices::loadYunCFG() {
    const ScreenShape shape = shapeOf(platform::Screen::bounds().size());
    const FormFields form{{"action", "getGameConfig"},
                          {"pkgname", QuillUtility::getLocalBundleID()},
                          {"width", std::to_string(shape.width)},
                          {"height", std::to_string(shape.height)}};
    const auto retry = [this] { configurationTimer_.startOnce(kRetryDelay, [this] { loadYunCFG(); }); };
    const auto onReply = [retry](const Json& reply) {
        if (isSuccessReply(reply)) {
            preferences().cloudDefaults().analyzeYunCFG(reply);
        } else if (reply.is_object() && errorCodeOf(reply) != kStopAsking) {
            retry();
        }
    };
    NVHttpTool::postWithPath(deployment().url(Service::Api, "/api/android"), form, guard(onReply),
                             guard([retry](const RequestFailure&) { retry(); }));
}

void GameServices::loadGameVersion() {
    const std::string query = "/api.php?action=get_game_version&bundleID=";
    const auto onReply = [this](const Json& reply) {
        const std::string version = stringMember(reply, "version");
        if (isSuccessReply(reply) && stringMember(reply, "bundleID") == QuillUtility::getLocalBundleID() &&
            version != QuillUtility::getLocalAppVersion() && version != QuillUtility::getLocalBundleVersion() &&
            preferences().versions().checkUpdate(version) && delegate_) {
            delegate_->showUpgradeDialog();
        }
    };
    NVHttpTool::getWithPath(
        deployment().url(Service::IosApi, query + escapeUrlComponent(QuillUtility::getLocalBundleID())),
        guard(onReply));
}

void GameServices::loadGameStrategy() {
    if (preferences().strategy().isCacheGameStrategy()) {
        return;
    }
    const std::string game = HostGame::canonicalBundleId();
    const std::string query = "/apiv3_2.php?action=get_game_strategy_data&data=" +
                              escapeUrlComponent(platform::toJsonText({{"pkgname", game}}));
    const auto onReply = [this, game](const Json& reply) {
        GameStrategy& strategy = preferences().strategy();
        if (isSuccessReply(reply) && stringMember(reply, "pkgname") == game) {
            strategy.saveGameStrategy(reply);
            strategy.checkStrategyUpdate();
        } else if (reply.is_object()) {
            loopLoadGameStrategy();
        }
        if (strategy.checkStrategyShow() && delegate_) {
            delegate_->onStrategyDue();
        }
    };
    NVHttpTool::getWithPath(deployment().url(Service::Strategy, query), guard(onReply),
                            guard([this](const RequestFailure&) { loopLoadGameStrategy(); }));
}

void GameServices::loopLoadGameStrategy() {
    if (loopGameStrategy_ < kMaxStrategyRetries) {
        ++loopGameStrategy_;
        strategyTimer_.startOnce(kRetryDelay, [this] { loadGameStrategy(); });
    }
}

void GameServices::loadGameForbidden() {
    const std::string query = "/api/ios?action=getGameNotice&pkgname=";
    const auto onReply = [this](const Json& reply) {
        const Json& notice = platform::member(reply, "data");
        const std::string title = stringMember(notice, "title");
        const std::string content = stringMember(notice, "content");
        if (isSuccessReply(reply) && !title.empty() && !content.empty() && delegate_) {
            delegate_->showGameForbiddenDialog(title, content);
        }
    };
    NVHttpTool::getWithPath(
        deployment().url(Service::Api, query + escapeUrlComponent(QuillUtility::getLocalBundleID())), guard(onReply));
}

}  // namespace nv
