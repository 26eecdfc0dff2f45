#include "net/bridge/downloads.h"

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "host/host_game.h"
#include "net/bridge/hub_message.h"
#include "net/bridge/page_paths.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::log;
using platform::Path;

void announceDownload() {
    kHubMessageNotification.post({.action = HubMessage::Action::Toast, .msg = "下载开始"});
}

void askForImport(const Path& path) {
    kHubMessageNotification.post({.action = HubMessage::Action::YunImport, .path = path});
}

NVHttpRequest pageRequest(const std::string& url) {
    return {.requester = Requester::Page, .requestURLString = url};
}

void logDownloadFailure(const TransferResult& result) {
    log("---------文件下载失败原因: {}", result.error);
}

/// The last "filename" value of the query.
std::optional<std::string> fileNameFromURL(const std::string& url) {
    const auto address = platform::Url::parse(url);
    std::optional<std::string> name;
    for (const std::string& part : platform::split(address ? address->query : "", "&")) {
        if (const auto pieces = platform::split(part, "="); pieces.size() >= 2 && pieces[0] == "filename") {
            name = platform::unescapeUrl(pieces[1]);
        }
    }
    return name;
}

/// Of the whole text after the last slash, the query included.
bool hasExtension(std::string_view url) {
    const std::size_t last = url.find_last_of("./");
    return last != std::string_view::npos && url[last] == '.' && last + 1 < url.size();
}

Path unusedLegacyPath() {
    for (int number = 1;; ++number) {
        Path path = configFolder() / fmt::format("configure{}{}", number, kLegacyExtension);
        if (!platform::fileExists(path)) {
            return path;
        }
    }
}

}  // namespace

void BridgeDownloads::downloadYunCFG(const std::string& url, const std::string& name, bool force) {
    const auto path = legacyFilePath(name);
    if (url.empty() || name.empty() || !path) {
        return;
    }
    if (!force && platform::fileExists(*path)) {
        askForImport(*path);
        return;
    }
    announceDownload();
    NVHttpManager::downloadToFile(pageRequest(url), *path, guard([this, path = *path](const TransferResult& result) {
                                      result.bytes ? importDownloaded(path) : logDownloadFailure(result);
                                  }));
}

void BridgeDownloads::downloadNewNVC(const std::string& url, const std::string& pagePath) {
    if (const auto target = configFileAt(pagePath, FileUse::Replace)) {
        downloadNVC(pageRequest(url), *target, {});
    }
}

void BridgeDownloads::downloadCloudNVC(const std::string& url, const Path& path, std::function<void()> stored) {
    downloadNVC({.requestURLString = url}, path, std::move(stored));
}

void BridgeDownloads::downloadNVC(const NVHttpRequest& request, const Path& path, std::function<void()> stored) {
    const std::string& url = request.requestURLString;
    if (!url.ends_with(".nvc")) {
        return;
    }
    log("---- norvik 新配置下载  - 开始 -: {}", url);
    log("---- norvik 新配置存储  - 开始 -: {}", path.string());
    announceDownload();
    NVHttpManager::downloadToFile(request, path, [target = path, stored](const TransferResult& result) {
        if (!result.bytes) {
            log("---------新配置下载  - 失败 -: {}", result.error);
            return;
        }
        log("---------新配置下载 - 成功 -: {}", target.string());
        if (stored) {
            stored();
        }
        kHubMessageNotification.post({.action = HubMessage::Action::NvcCloud, .path = target});
    });
}

void BridgeDownloads::downloadFile(const std::string& url) {
    if (url.empty()) {
        return;
    }
    log("---- norvik 文件下载地址: {}", url);
    const auto name = fileNameFromURL(url);
    if (!name) {
        page_.callBack(false, "");
        return;
    }
    log("---- norvik 文件下载名称: {}", *name);
    const auto named = configFileNamed(*name, FileUse::Replace);
    if (!named) {
        return;
    }
    if (platform::fileExists(*named)) {
        log("---- norvik file exist ----");
        askForImport(*named);
        return;
    }
    announceDownload();
    log("---- norvik start download ----");
    const auto onReply = [this, url, name = *name, named = *named](const TransferResult& reply) {
        const Path path = hasExtension(url) ? named : unusedLegacyPath();
        const TransferResult result = reply.storedAt(path, Requester::Page);
        log("-------------norvik download {}--------------", result.bytes ? "ok" : "fail");
        page_.callBack(result.bytes.has_value(), name);
        result.bytes ? importDownloaded(path) : logDownloadFailure(result);
    };
    NVHttpManager::queryDataWithRequest(pageRequest(url), guard(onReply));
}

void BridgeDownloads::downloadFile(const std::string& url, const std::string& fileName) {
    log("-------------云端同步 下载文件 -----开始-----");
    log("---- 文件下载地址:{}", url);
    log("---- 文件下载名称:{}", fileName);
    auto finish = guard([this, fileName](const TransferResult& result) { finishItem(fileName, result); });
    const auto path = configFileNamed(fileName, FileUse::Replace);
    if (!path) {
        // On a turn of its own, so that a long run of bad items does not nest.
        platform::post([finish]() mutable { finish(TransferResult{.error = "not a file name"}); });
        return;
    }
    log("---- 文件本地路径:{}", path->string());
    if (platform::fileExists(*path)) {
        log("---- 文件已存在 将覆盖 ----");
    }
    NVHttpManager::downloadToFile(pageRequest(url), *path, finish);
}

void BridgeDownloads::syncDownload(const std::string& json) {
    log("----- 云端同步 下载：{}", json);
    const auto items = NVJSObject::listFrom(json);
    for (const NVJSObject& item : items) {
        log("-----下载数据 {}，{}", item.title, item.path);
    }
    syncDownloadList_.append(items);
    doSyncDownload();
}

void BridgeDownloads::doSyncDownload() {
    if (const auto item = syncDownloadList_.takeHead()) {
        downloadFile(item->path, item->title);
    } else {
        page_.requestUpdate();
    }
}

void BridgeDownloads::finishItem(const std::string& fileName, const TransferResult& result) {
    if (result.bytes) {
        log("-------------下载服务端文件下载成功--------------");
        log("---下载配置内容: 保存完成");
    } else {
        log("-------------下载服务端文件下载失败--------------");
        log("---------文件下载失败原因:{}", result.error);
    }
    page_.progress(result.bytes.has_value(), fileName, syncDownloadList_.counts());
    doSyncDownload();
    log("-------------云端同步 下载文件 -----结束-----");
}

void BridgeDownloads::importDownloaded(const Path& path) {
    if (HostGame::isTencentSmoba()) {
        log("王者英雄配置自适配开始");
    }
    page_.requestUpdate();
    askForImport(path);
}

}  // namespace nv
