#include "services/cloud.h"

#include <algorithm>
#include <ctime>

#include "platform/core/digest.h"
#include "platform/core/text.h"
#include "platform/http/url.h"
#include "services/demo_account.h"

namespace nv::sandbox {
namespace {

using platform::intOf;
using platform::Json;
using platform::member;
using platform::textOf;

/// A further sign-in ends the oldest one.
constexpr std::size_t kMostSignIns = 5;

enum ErrorCode {
    kNoError = 0,
    kNoSuchAccount = 1,
    kWrongPassword = 2,
    kNotSignedIn = 4,
    kBadRequest = 5,
    kNotSaved = 6
};

constexpr int kForbidden = 403;
constexpr int kServerError = 500;
constexpr int kLegacyVersion = 0;
constexpr std::size_t kOperatorPasswordLength = 11;

Json parsed(std::string_view text) {
    return platform::parseJson(text).value_or(Json());
}

std::string escapePath(const std::string& path) {
    return platform::replaceAll(platform::escapeUrlComponent(path), "%2F", "/");
}

}  // namespace

Cloud::Cloud(platform::Path stateFile)
    : stateFile_(std::move(stateFile)),
      state_({{"tokenDigests", Json::array()},
              {"lastFid", 0},
              {"rows", Json::array()},
              {"objects", Json::object()},
              {"files", Json::object()}}),
      operatorPassword_(platform::sha256(platform::makeUuid()).substr(0, kOperatorPasswordLength)) {
    if (const Json stored = parsed(platform::readFile(stateFile_).value_or("")); stored.is_object()) {
        state_.update(stored);
    }
}

std::string Cloud::bucketHost() {
    return std::string(kBucket) + "." + kFileHost;
}

ServiceReply Cloud::logIn(const ServiceRequest& request) {
    if (request.field("email") != kDemoEmail) {
        return ServiceReply::code(kNoSuchAccount);
    }
    if (request.field("password") != kDemoPassword) {
        return ServiceReply::code(kWrongPassword);
    }
    // A token outlasts the run in the player's keyring. Its digest is enough to know it again.
    const std::string token = platform::makeUuid();
    Json& digests = state_["tokenDigests"];
    digests.push_back(platform::sha256(token));
    if (digests.size() > kMostSignIns) {
        digests.erase(digests.begin());
    }
    const Json account = {{"uid", platform::intValue(kDemoUserId)},
                          {"username", "演示玩家"},
                          {"avatar", ""},
                          {"email", kDemoEmail},
                          {"sign", token}};
    return commit(ServiceReply::json({{"err", kNoError}, {"result", account}}));
}

ServiceReply Cloud::getUserConfigList(const ServiceRequest& request) {
    if (request.field("uid") != kDemoUserId) {
        return ServiceReply::code(kNoSuchAccount);
    }
    Json rows = Json::array();
    std::ranges::copy_if(state_["rows"], std::back_inserter(rows),
                         [&](const Json& row) { return member(row, "pkgname") == request.field("pkgname"); });
    return ServiceReply::json({{"err", kNoError}, {"data", rows}});
}

ServiceReply Cloud::syncUserConfig(const ServiceRequest& request) {
    if (!isSignedIn(request)) {
        return ServiceReply::code(kNotSignedIn);
    }
    const Json rows = parsed(request.field("data"));
    if (!rows.is_array()) {
        return ServiceReply::code(kBadRequest);
    }
    for (const Json& row : rows) {
        putRow(request.field("pkgname"), intOf(member(row, "fid")).value_or(0),
               {{"title", member(row, "title")}, {"url", member(row, "url")}, {"version", member(row, "version")}});
    }
    return commit(ServiceReply::code(kNoError));
}

ServiceReply Cloud::delUserConfig(const ServiceRequest& request) {
    if (!isSignedIn(request)) {
        return ServiceReply::code(kNotSignedIn);
    }
    const Json fids = parsed(request.field("fid"));
    if (!fids.is_array()) {
        return ServiceReply::code(kBadRequest);
    }
    std::erase_if(state_["rows"].get_ref<Json::array_t&>(),
                  [&](const Json& row) { return std::count(fids.begin(), fids.end(), member(row, "fid")) > 0; });
    return commit(ServiceReply::code(kNoError));
}

ServiceReply Cloud::createConfig(const ServiceRequest& request) {
    if (request.field("uid") != kDemoUserId) {
        return ServiceReply::code(kNoSuchAccount);
    }
    const std::string game = request.field("gid");
    const std::string title = request.field("fileName");
    const std::string key = "/" + request.field("uid") + "/" + game + "/ios/" + request.field("fileUUID");
    if (!state_["objects"].contains(key)) {
        return ServiceReply::code(kBadRequest);
    }
    int fid = 0;
    for (const Json& row : state_["rows"]) {
        if (member(row, "pkgname") == game && member(row, "title") == title &&
            member(row, "version") == kLegacyVersion) {
            fid = intOf(member(row, "fid")).value_or(0);
        }
    }
    putRow(game, fid,
           {{"title", title}, {"url", "https://" + bucketHost() + escapePath(key)}, {"version", kLegacyVersion}});
    return commit(ServiceReply::code(kNoError));
}

ServiceReply Cloud::storeObject(const ServiceRequest& request) {
    const std::string encodedPolicy = request.field("policy");
    const Json policy = parsed(platform::fromBase64(encodedPolicy).value_or(""));
    const std::string key = textOf(member(policy, "save-key")).value_or("");
    const auto file = request.files.find("file");
    const bool isValid = request.field("operator") == kOperator &&
                         request.field("signature") == platform::hmacSha256(operatorPassword_, encodedPolicy) &&
                         member(policy, "bucket") == kBucket && member(policy, "expiration").is_number() &&
                         member(policy, "expiration") >= std::time(nullptr) && key.starts_with('/') &&
                         file != request.files.end() &&
                         member(policy, "content-sha256") == platform::sha256(file->second.bytes);
    if (!isValid) {
        return ServiceReply::code(kBadRequest, kForbidden);
    }
    state_["objects"][key] = platform::toBase64(file->second.bytes);
    return commit(ServiceReply::json({{"url", escapePath(key)}}));
}

ServiceReply Cloud::fetchObject(const ServiceRequest& request) {
    return fetch("objects", request.path);
}

ServiceReply Cloud::saveFile(const ServiceRequest& request) {
    const auto file = request.files.find("file");
    if (file == request.files.end()) {
        return ServiceReply::code(kBadRequest);
    }
    state_["files"][file->second.name] = platform::toBase64(file->second.bytes);
    return commit(ServiceReply::code(kNoError));
}

ServiceReply Cloud::scanFiles(const ServiceRequest&) {
    Json files = Json::array();
    for (const auto& file : state_["files"].items()) {
        files.push_back(
            {{"fileName", file.key()},
             {"filePath", "/fileUpload.php?action=download&filename=" + platform::escapeUrlComponent(file.key())}});
    }
    return ServiceReply::json({{"err", kNoError}, {"res", files}});
}

ServiceReply Cloud::fetchFile(const ServiceRequest& request) {
    return fetch("files", request.field("filename"));
}

bool Cloud::isSignedIn(const ServiceRequest& request) const {
    const Json& digests = member(state_, "tokenDigests");
    return request.field("uid") == kDemoUserId &&
           std::count(digests.begin(), digests.end(), platform::sha256(request.field("sign"))) > 0;
}

void Cloud::putRow(const std::string& game, int fid, Json row) {
    row["pkgname"] = game;
    row["timestamp"] = std::to_string(std::time(nullptr));
    for (Json& stored : state_["rows"]) {
        if (member(stored, "fid") == fid && member(stored, "pkgname") == game) {
            stored.update(row);
            return;
        }
    }
    row["fid"] = state_["lastFid"] = intOf(state_["lastFid"]).value_or(0) + 1;
    state_["rows"].push_back(std::move(row));
}

ServiceReply Cloud::fetch(const char* shelf, const std::string& name) const {
    const auto encoded = textOf(member(member(state_, shelf), name));
    return encoded ? ServiceReply::file(platform::fromBase64(*encoded).value_or("")) : ServiceReply::notFound();
}

ServiceReply Cloud::commit(ServiceReply reply) const {
    const bool saved = platform::createDirectories(stateFile_.parent_path()) &&
                       platform::writeFile(stateFile_, platform::toJsonText(state_, platform::JsonStyle::Indented));
    return saved ? std::move(reply) : ServiceReply::code(kNotSaved, kServerError);
}

}  // namespace nv::sandbox
