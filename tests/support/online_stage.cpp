#include "support/online_stage.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/run_loop.h"
#include "platform/web/web_view.h"

namespace nv::test {

OnlineStage::OnlineStage(platform::Size screen) : Stage(screen) {
    changeDeployment([&](Deployment& settings) { settings.merge(services_.deploymentSettings().dump()); });
    platform::overrideNetwork(services_.networkOverrides());
}

void OnlineStage::reply(const std::string& path, const std::string& action, const std::string& body, int times) {
    services_.addReply({.path = path, .action = action, .reply = {.body = body}, .times = times});
}

void OnlineStage::settle() {
    settleWhile([] { return platform::hasHttpRequestsUnderWay() || platform::WebView::hasWorkUnderWay(); });
}

void OnlineStage::waitSettled(double seconds) {
    settle();
    for (auto left = std::lround(seconds * platform::kFramesPerSecond); left > 0; --left) {
        frames(1);
        settle();
    }
}

bool OnlineStage::eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    for (settle(); !condition(); settle()) {
        if (deadline.hasExpired()) {
            return false;
        }
        letEventsIn();
    }
    return true;
}

std::vector<sandbox::ServiceRequest> OnlineStage::requests(std::string_view pathOrAction) {
    settle();
    std::ranges::move(services_.takeRequests(), std::back_inserter(requests_));
    std::vector<sandbox::ServiceRequest> matching;
    std::ranges::copy_if(requests_, std::back_inserter(matching), [&](const sandbox::ServiceRequest& request) {
        return request.path == pathOrAction || request.field("action") == pathOrAction;
    });
    return matching;
}

}  // namespace nv::test
