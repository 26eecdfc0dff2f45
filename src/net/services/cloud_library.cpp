#include "net/services/cloud_library.h"

#include <nlohmann/json.hpp>

#include "config/preferences.h"
#include "host/deployment.h"
#include "host/host_game.h"
#include "net/requests/http_tool.h"
#include "platform/core/log.h"

namespace nv {
namespace {

using platform::intOf;
using platform::Json;
using platform::JsonStyle;
using platform::member;

/// The reply; or, for a request that fails, a null reply and why. A reply that arrived has no failure.
using ApiReply = std::function<void(const Json& reply, const RequestFailure& failure)>;

void callApi(const std::string& action, FormFields fields, const ApiReply& onReply) {
    fields.insert(fields.begin(), {{"action", action}, {"uid", preferences().account().getUserId().value_or("")}});
    NVHttpTool::postWithPath(
        deployment().url(Service::Api, "/api/android"), fields, [onReply](const Json& reply) { onReply(reply, {}); },
        [onReply](const RequestFailure& failure) { onReply(Json(), failure); });
}

void changeLibrary(const std::string& action, FormFields fields, std::function<void()> completion) {
    fields.emplace_back("sign", preferences().account().getUserSign().value_or(""));
    callApi(action, std::move(fields),
            [completion = std::move(completion)](const Json& reply, const RequestFailure& failure) {
                if (!isSuccessReply(reply)) {
                    logFailure(failure, "The service did not confirm the change to the cloud configurations");
                }
                completion();
            });
}

std::optional<std::vector<NVCFGCloudSync>> rowsOf(const Json& reply, const RequestFailure& failure) {
    const Json& data = member(reply, "data");
    if (!isSuccessReply(reply) || !data.is_array()) {
        logFailure(failure, "The list of cloud configurations could not be loaded");
        return std::nullopt;
    }
    std::vector<NVCFGCloudSync> rows;
    for (const Json& row : data) {
        if (row.is_object()) {
            rows.push_back({.fid = intOf(member(row, "fid")).value_or(0),
                            .title = stringMember(row, "title"),
                            .url = stringMember(row, "url"),
                            .version = static_cast<ConfigVersion>(intOf(member(row, "version")).value_or(0)),
                            .timestick = platform::textOf(member(row, "timestamp")).value_or("")});
        }
    }
    return rows;
}

}  // namespace

void getUserConfigList(std::function<void(std::optional<std::vector<NVCFGCloudSync>>)> completion) {
    callApi("getUserConfigList", {{"os", "iOS"}, {"pkgname", HostGame::canonicalBundleId()}},
            [completion = std::move(completion)](const Json& reply, const RequestFailure& failure) {
                if (!reply.is_null()) {
                    platform::log("JSON={}", platform::toJsonText(reply));
                }
                completion(rowsOf(reply, failure));
            });
}

void syncUserConfig(const std::vector<NVCFGCloudSync>& rows, std::function<void()> completion) {
    Json list = Json::array();
    for (const NVCFGCloudSync& row : rows) {
        // A legacy file is converted before it is uploaded.
        const ConfigVersion version = row.version == ConfigVersion::Legacy ? ConfigVersion::Gamepad : row.version;
        list.push_back({{"fid", row.fid}, {"title", row.title}, {"url", row.url}, {"version", version}});
    }
    changeLibrary("syncUserConfig",
                  {{"os", "iOS"},
                   {"pkgname", HostGame::canonicalBundleId()},
                   {"data", platform::toJsonText(list, JsonStyle::Indented)}},
                  std::move(completion));
}

void delUserConfig(const std::vector<int>& fids, std::function<void()> completion) {
    changeLibrary("delUserConfig", {{"fid", platform::toJsonText(fids, JsonStyle::Indented)}}, std::move(completion));
}

}  // namespace nv
