#include "services/local_services.h"

#include <algorithm>
#include <utility>

#include "platform/core/text.h"
#include "services/cloud.h"
#include "services/game_content.h"

namespace nv::sandbox {
namespace {

using platform::Json;

constexpr const char* kStoragePath = "/storage";
constexpr const char* kSequenceHeader = "x-sequence";

template <ServiceReply (Cloud::*kOperation)(const ServiceRequest&)>
ServiceReply kept(Cloud& cloud, const ServiceRequest& request) {
    return (cloud.*kOperation)(request);
}

template <ServiceReply (*kOperation)(const ServiceRequest&)>
ServiceReply published(Cloud&, const ServiceRequest& request) {
    return kOperation(request);
}

/// The list of requests is all the record that statistics need.
ServiceReply counted(Cloud&, const ServiceRequest&) {
    return ServiceReply::code(0);
}

struct Endpoint {
    std::string_view method;
    std::string_view path;
    /// Empty for any.
    std::string_view action;
    ServiceReply (*serve)(Cloud&, const ServiceRequest&);
};

constexpr Endpoint kEndpoints[] = {
    {"POST", "/lumora/addBehaviour", "", counted},
    {"POST", "/dev/da/api.php", "", counted},
    {"POST", "/api/ios/bluetooth", "", counted},
    {"POST", "/api/ios/guidenew", "", counted},
    {"POST", "/api/ios/importCfg", "", counted},

    {"GET", "/api/ios", "getGameNotice", published<content::gameNotice>},
    {"GET", "/api.php", "get_game_version", published<content::gameVersion>},
    {"GET", "/apiv3_2.php", "get_game_strategy_data", published<content::gameStrategy>},
    {"POST", "/api/android", "getGameConfig", published<content::gameConfig>},
    {"GET", content::kCloudDefaultPath, "", published<content::cloudDefaultFile>},

    {"POST", "/Account/Login", "", kept<&Cloud::logIn>},
    {"POST", "/api/android", "getUserConfigList", kept<&Cloud::getUserConfigList>},
    {"POST", "/api/android", "syncUserConfig", kept<&Cloud::syncUserConfig>},
    {"POST", "/api/android", "delUserConfig", kept<&Cloud::delUserConfig>},
    {"GET", "/apiv3_4.php", "createConfig", kept<&Cloud::createConfig>},
    {"POST", kStoragePath, "", kept<&Cloud::storeObject>},
    {"POST", "/fileUpload.php", "save", kept<&Cloud::saveFile>},
    {"POST", "/fileUpload.php", "scan", kept<&Cloud::scanFiles>},
    {"GET", "/fileUpload.php", "download", kept<&Cloud::fetchFile>},
};

bool matches(const ServiceRequest& request, std::string_view path, std::string_view action) {
    return request.path == path && (action.empty() || request.field("action") == action);
}

/// 0 for a request of a web page.
int sequenceOf(const ServiceRequest& request) {
    return platform::intValue(request.header(kSequenceHeader));
}

ServiceReply routeToEndpoint(Cloud& cloud, const ServiceRequest& request) {
    for (const Endpoint& endpoint : kEndpoints) {
        if (request.method == endpoint.method && matches(request, endpoint.path, endpoint.action)) {
            return endpoint.serve(cloud, request);
        }
    }
    return content::siteFile(request);
}

std::vector<CannedReply> readCannedReplies(const platform::Path& file) {
    const Json list = platform::parseJson(platform::readFile(file).value_or("[]")).value_or(Json());
    if (!list.is_array()) {
        throw std::runtime_error(file.string() + " is not a JSON array");
    }
    std::vector<CannedReply> replies;
    std::ranges::transform(list, std::back_inserter(replies), CannedReply::fromJson);
    return replies;
}

}  // namespace

LocalServices::LocalServices(const platform::Path& folder)
    : cloud_(std::make_unique<Cloud>(folder / "state.json")),
      cannedReplies_(readCannedReplies(folder / "replies.json")),
      identity_(ServerIdentity::make(Cloud::bucketHost())),
      services_([this](const ServiceRequest& request) { return answer(request, routeToEndpoint); }),
      fileHost_([this](const ServiceRequest& request) { return answer(request, kept<&Cloud::fetchObject>); },
                &identity_) {}

LocalServices::~LocalServices() = default;

std::string LocalServices::url(std::string_view path) const {
    return "http://" + services_.address() + std::string(path);
}

Json LocalServices::deploymentSettings() const {
    Json settings = {{"download_page", "https://www.norvik.test/hall"},
                     {"storage",
                      {{"endpoint", url(kStoragePath)},
                       {"file_host", Cloud::kFileHost},
                       {"operator", Cloud::kOperator},
                       {"password", cloud_->operatorPassword()}}}};
    for (const char* service : {"api", "ios_api", "data", "main_site", "strategy", "sync", "page", "account"}) {
        settings["services"][service] = url();
    }
    return settings;
}

platform::NetworkOverrides LocalServices::networkOverrides() const {
    return {.trustRoot = identity_.trustRoot,
            .hostAliases = {{Cloud::bucketHost(), fileHost_.address()}},
            .sequenceHeader = kSequenceHeader};
}

void LocalServices::addReply(CannedReply reply) {
    const std::scoped_lock lock(mutex_);
    cannedReplies_.push_back(std::move(reply));
}

std::vector<ServiceRequest> LocalServices::takeRequests() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(requests_, {});
}

ServiceReply LocalServices::answer(const ServiceRequest& request, Route route) {
    const std::scoped_lock lock(mutex_);
    const auto overtaker = std::ranges::find_if(requests_, [&](const ServiceRequest& earlier) {
        return sequenceOf(request) > 0 && sequenceOf(earlier) > sequenceOf(request);
    });
    requests_.insert(overtaker, request);
    const auto canned = std::ranges::find_if(
        cannedReplies_, [&](const CannedReply& reply) { return matches(request, reply.path, reply.action); });
    if (canned == cannedReplies_.end()) {
        return route(*cloud_, request);
    }
    ServiceReply reply = canned->reply;
    if (canned->times > 0 && --canned->times == 0) {
        cannedReplies_.erase(canned);
    }
    return reply;
}

}  // namespace nv::sandbox
