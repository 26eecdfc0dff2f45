#include "net/bridge/browsing.h"

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "host/deployment.h"
#include "net/bridge/page_paths.h"
#include "net/bridge/sync_queue.h"
#include "net/requests/http_manager.h"
#include "net/requests/http_tool.h"
#include "platform/core/digest.h"
#include "platform/core/log.h"
#include "platform/core/property_list.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::Json;
using platform::JsonStyle;
using platform::log;
using platform::Path;

Json contentsOfItem(const Path& file, const std::string& folderId) {
    return {{"Id", platform::makeUuid()},
            {"fileName", file.filename().string()},
            {"filePath", pagePathOf(file)},
            {"PId", folderId}};
}

/// A folder has no item of its own; its id only groups its files.
void showFileAndDirectory(const Path& folder, Json& allContents) {
    const std::string folderId = platform::makeUuid();
    for (const std::string& name : platform::listDirectory(folder)) {
        const Path path = folder / name;
        if (name == "Caches" || name == "Cookies") {
            continue;
        }
        if (platform::isDirectory(path)) {
            showFileAndDirectory(path, allContents);
        } else if (platform::fileExists(path) && !name.ends_with("默认配置.plist")) {
            log("本地文件:{}", path.string());
            allContents.push_back(contentsOfItem(path, folderId));
        }
    }
}

}  // namespace

void BridgeBrowsing::browseLocalDirectory() {
    log("--------浏览本地文件列表--------");
    Json allContents = Json::array();
    showFileAndDirectory(configFolder(), allContents);
    log("----------本地数据浏览成功，回传给H5页面----------");
    log("----回传的数据为:{}----------", platform::toJsonText(allContents));
    page_.callPageFunction("render", platform::toJsonText(allContents, JsonStyle::Indented));
}

void BridgeBrowsing::browseLocalFile(const std::string& path) {
    const auto file = configFileAt(path, FileUse::Read);
    const auto bytes = file ? platform::readFile(*file) : std::nullopt;
    if (!bytes) {
        return;
    }
    if (const auto list = platform::parsePropertyList(*bytes); list && list->is_structured()) {
        page_.callPageFunction("showFileContent", platform::toJsonText(*list, JsonStyle::Indented));
    } else if (platform::isUtf8(*bytes)) {
        page_.callPageFunction("showFileContent", *bytes);
    }
}

void BridgeBrowsing::browseRemoteFile() {
    log("--------请求服务端文件列表--------");
    const NVHttpRequest request{.requestType = platform::HttpMethod::Post,
                                .requestURLString = deployment().url(Service::Sync, "/fileUpload.php?action=scan")};
    const auto onReply = [this](const TransferResult& result) {
        const Json reply = decodeReply(result.bytes.value_or(""));
        if (const Json& list = platform::member(reply, "res"); list.is_structured()) {
            const std::string text = platform::toJsonText(list);
            log("-------->服务端列表请求成功------数据为：{}", text);
            page_.callPageFunction("render", text);
        }
    };
    NVHttpManager::queryDataWithRequest(request, guard(onReply));
}

void BridgeBrowsing::syncDeleteLocal(const std::string& json) {
    log("----- 云端同步 删除 开始-------");
    log("----- 云端同步 删除：{}", json);
    bool allGone = true;
    for (const NVJSObject& item : NVJSObject::listFrom(json)) {
        log("-----删除数据 {}，{}", item.title, item.path);
        // A name that is no file in the folder is skipped, but the product's own files stay, and the page hears so.
        const auto path = configFileNamed(item.title, FileUse::Delete);
        if (path && !removeUnlessOwn(*path)) {
            allGone = false;
        }
    }
    page_.progress(allGone, "", {{"type", "delete"}});
    page_.requestUpdate();
    log("----- 云端同步 删除 结束-------");
}

}  // namespace nv
