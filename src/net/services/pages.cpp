#include "net/services/pages.h"

#include "config/preferences.h"
#include "host/deployment.h"
#include "host/quill_utility.h"
#include "platform/http/url.h"

namespace nv {

std::string strategyPageUrl() {
    return deployment().url(Service::Page, "/class.php?id=strategy&app=android");
}

std::string recommendedPageUrl() {
    const int kind = static_cast<int>(preferences().peripheralType());
    return deployment().url(Service::Page, "/static/wzry/?s=ios&peripheralMode=" + std::to_string(kind));
}

std::string syncPageUrl() {
    const std::string game = platform::escapeUrlComponent(QuillUtility::getLocalBundleID());
    return deployment().url(Service::Sync, "/cfgsync/?os=ios&gid=" + game + "&ver=apiv3_4");
}

bool isVideoPlayerUrl(std::string_view url) {
    const auto site = platform::Url::parse(deployment().url(Service::MainSite));
    if (!site) {
        return false;
    }
    const std::string port = site->port ? ":" + std::to_string(*site->port) : "";
    return url.starts_with("http://" + site->host + port + "/movie/player");
}

}  // namespace nv
