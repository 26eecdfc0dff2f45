#include "random_play/circumstances.h"

#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "platform/core/json.h"

namespace nv::random_play {
namespace {

using platform::Json;

struct Endpoint {
    const char* path;
    const char* action = "";
};

constexpr Endpoint kEndpoints[] = {
    {"/api/android", "getGameConfig"},
    {"/files/cloud.nvc"},
    {"/api.php"},
    {"/apiv3_2.php"},
    {"/api/ios"},
    {"/Account/Login"},
    {"/api/android", "getUserConfigList"},
    {"/api/android", "syncUserConfig"},
    {"/api/android", "delUserConfig"},
    {"/storage"},
    {"/class.php"},
    {"/static/wzry/"},
    {"/files/classic.plist"},
    {"/pictures/move.png"},
    {"/lumora/addBehaviour"},
};

constexpr const char* kFaults[] = {
    R"({"delivery": "broken"})",
    R"({"status": 500, "type": "text/html", "body": "Down"})",
    R"({"status": 404})",
    R"({"body": "[[["})",
    R"({"body": []})",
    R"({"body": {"err": 1}})",
    R"({"body": {"err": 3}})",
    R"({"body": {"err": 0, "data": null, "result": 7}})",
    R"({"body": {"err": 0, "data": [{"fid": 1, "title": "lost", "url": "http://127.0.0.1:1/"}, {}, 5]}})",
};

/// Rare, because each such request costs seconds of real time.
constexpr const char* kHang = R"({"delivery": "never", "times": 1})";

constexpr const char* kUpdate = R"({"path": "/api.php", "body": {"bundleID": "com.norvik.sandbox", "version": "9"}})";
constexpr const char* kNotice = R"({"path": "/api/ios", "body": {"data": {"title": "暂停支持", "content": "请等待"}}})";

Json rollReplies(Dice& dice) {
    Json replies = Json::array();
    if (dice.oneIn(3)) {
        replies.push_back(Json::parse(kUpdate));
    }
    if (dice.oneIn(16)) {
        replies.push_back(Json::parse(kNotice));
    }
    for (int count = dice.pick({0, 4, 12, 24}); count > 0; --count) {
        const Endpoint endpoint = dice.pick(kEndpoints);
        Json reply = {{"path", endpoint.path}, {"action", endpoint.action}, {"times", dice.between(1, 3)}};
        reply.update(Json::parse(dice.oneIn(40) ? kHang : dice.pick(kFaults)));
        replies.push_back(std::move(reply));
    }
    return replies;
}

void write(const platform::Path& file, std::string_view bytes) {
    if (!platform::createDirectories(file.parent_path()) || !platform::writeFile(file, bytes)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

std::string rollScreenSize(Dice& dice) {
    if (dice.oneIn(6)) {
        const int width = dice.between(1, 1400);
        return fmt::format("{}x{}", width, dice.between(1, 900));
    }
    return dice.pick({"1334x750", "1334x750", "812x375", "812x375", "667x375", "480x320", "1024x768", "375x667"});
}

std::vector<std::string> rollOptions(Dice& dice) {
    std::vector<std::string> options{
        "--screen",
        dice.pick({"1334x750", "812x375", "667x375"}),
        "--bundle-id",
        dice.pick({"com.norvik.sandbox", "com.norvik.sandbox", "com.example.moba", "com.example.shooter"}),
        "--system-version",
        dice.pick({"12.0", "12.0", "12.0", "10.3", "8.4"})};
    if (dice.oneIn(10)) {
        options.emplace_back("--offline");
    }
    return options;
}

void rollHome(Dice& dice, const platform::Path& home) {
    write(home / "Services/replies.json", platform::toJsonText(rollReplies(dice)));
    // A web page takes as much real time as thousands of actions. Without an address its view opens empty.
    if (!dice.oneIn(5)) {
        write(home / "deployment.json", R"({"services": {"page": "", "sync": "", "strategy": ""}})");
    }
    if (dice.oneIn(3)) {
        write(home / "Library/Preferences/defaults.json", R"({"isUpdateDown": "0", "isFirstDown": "0"})");
    }
}

}  // namespace nv::random_play
