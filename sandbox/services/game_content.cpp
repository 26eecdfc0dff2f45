#include "services/game_content.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/environment.h"

namespace nv::sandbox::content {
namespace {

using platform::Json;
using platform::member;
using platform::Path;

/// The version of everything published here.
constexpr int kPublishedDate = 20240601;

struct Chapter {
    const char* name;
    const char* title;
    const char* caption;
};

constexpr Chapter kChapters[] = {
    {"move", "移动走位", "查看详情"},
    {"aim", "瞄准开火", "查看详情"},
    {"skills", "技能连招", "连招教学"},
};

/// The order of the demo game's buttons in each default configuration.
enum DemoButton { kFire, kVolley, kNova, kShield, kDash };

struct Variation {
    const char* title;
    const char* desc;
    void (*change)(Json& keys);
};

constexpr Variation kVariations[] = {
    {"连点开火", "按住开火键即可每秒连点 8 次，其余按键与默认配置相同。",
     [](Json& keys) {
         keys[kFire].update({{"sub_type", 1}, {"click_times", 8}});
     }},
    {"护盾优先", "护盾与冲刺互换按键，被包围时更快举盾。",
     [](Json& keys) { keys[kShield]["key"].swap(keys[kDash]["key"]); }},
    {"清爽界面", "按键与默认配置相同，但不在画面上显示按键图标。",
     [](Json& keys) {
         for (Json& key : keys) {
             key["show"] = 0;
         }
     }},
};

std::string originOf(const ServiceRequest& request) {
    return "http://" + request.header("host");
}

std::string mediaTypeOf(const Path& file) {
    // Kept for good, as the other table: a request may be answered while the game's exit() destroys what it has made.
    static const auto& kTypes = *new const std::map<Path, std::string>{{".html", "text/html; charset=utf-8"},
                                                                       {".css", "text/css"},
                                                                       {".js", "text/javascript; charset=utf-8"},
                                                                       {".png", "image/png"}};
    const auto found = kTypes.find(file.extension());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

Path fileOf(const std::string& path) {
    static const auto& kPages = *new const std::map<std::string, Path>{{"/class.php", "strategy.html"},
                                                                       {"/static/wzry/", "recommended.html"},
                                                                       {"/cfgsync/", "sync.html"},
                                                                       {"/movie/player", "player.html"}};
    const auto found = kPages.find(path);
    return found == kPages.end() ? Path(path).relative_path() : found->second;
}

}  // namespace

ServiceReply gameNotice(const ServiceRequest&) {
    return ServiceReply::json({{"err", 0}, {"data", {{"title", ""}, {"content", ""}}}});
}

ServiceReply gameVersion(const ServiceRequest& request) {
    return ServiceReply::json({{"err", 0}, {"bundleID", request.field("bundleID")}, {"version", ""}});
}

ServiceReply gameStrategy(const ServiceRequest& request) {
    const std::string page = originOf(request) + "/class.php?id=strategy";
    Json chapters = Json::array();
    for (const Chapter& chapter : kChapters) {
        chapters.push_back(
            {{"title", chapter.title},
             {"image", originOf(request) + "/pictures/" + chapter.name + ".png"},
             {"btn", {{"type", 1}, {"value", page + "&chapter=" + chapter.name}, {"text", chapter.caption}}}});
    }
    const Json asked = platform::parseJson(request.field("data")).value_or(Json());
    return ServiceReply::json({{"err", 0},
                               {"pkgname", member(asked, "pkgname")},
                               {"data",
                                {{"title", "竞技场手柄攻略"},
                                 {"date", kPublishedDate},
                                 {"show_iOS", 0},
                                 {"more", {{"url", page}, {"text", "更多攻略"}}},
                                 {"category", chapters}}}});
}

ServiceReply gameConfig(const ServiceRequest& request) {
    return ServiceReply::json(
        {{"err", 0}, {"data", {{"date", kPublishedDate}, {"url", originOf(request) + kCloudDefaultPath}}}});
}

ServiceReply cloudDefaultFile(const ServiceRequest&) {
    const auto text = platform::readFile(platform::resourceBundleDirectory() / "default_config.nvc");
    auto file = platform::parseJson(text.value_or(""));
    if (!file) {
        return ServiceReply::notFound();
    }
    for (const char* name : {"gamepad_list", "keyboard_mouse_list", "v1_list"}) {
        Json& list = (*file)[name];
        for (const Variation& variation : kVariations) {
            Json configuration = list[0];
            configuration.update({{"title", variation.title}, {"desc", variation.desc}});
            variation.change(configuration["keys"]);
            list.push_back(std::move(configuration));
        }
    }
    return ServiceReply::file(platform::toJsonText(*file, platform::JsonStyle::Indented));
}

ServiceReply siteFile(const ServiceRequest& request) {
    const Path file = fileOf(request.path);
    const Path site = platform::resourceBundleDirectory().parent_path().parent_path() / NV_SITE_FOLDER;
    const auto isPlain = [](const Path& component) { return platform::isPlainFileName(component.native()); };
    const auto bytes = std::all_of(file.begin(), file.end(), isPlain) ? platform::readFile(site / file) : std::nullopt;
    return bytes ? ServiceReply{.body = *bytes, .mediaType = mediaTypeOf(file)} : ServiceReply::notFound();
}

}  // namespace nv::sandbox::content
