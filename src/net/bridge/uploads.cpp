#include "net/bridge/uploads.h"

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "host/deployment.h"
#include "host/host_game.h"
#include "host/quill_utility.h"
#include "net/bridge/page_paths.h"
#include "net/requests/http_manager.h"
#include "net/requests/http_tool.h"
#include "net/storage/cloud_storage.h"
#include "platform/core/digest.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"

namespace nv {
namespace {

using platform::log;

/// Why the service did not take the request; nothing when it did. Only a JSON reply can refuse.
std::optional<RequestFailure> failureOf(const TransferResult& result) {
    if (!result.bytes) {
        return RequestFailure{.error = result.error, .isUnaddressed = result.isUnaddressed};
    }
    if (const int code = errorCodeOf(decodeReply(*result.bytes)); code != 0) {
        return RequestFailure{.error = "error code " + std::to_string(code)};
    }
    return std::nullopt;
}

void logUpload(const std::optional<RequestFailure>& failure) {
    if (failure) {
        logFailure(*failure, "-------------上传本地文件失败--------------");
        logFailure(*failure, "-------上传本地文件失败原因:{}", failure->error);
    } else {
        log("-------------上传本地文件成功--------------");
    }
}

void logRegistration(const std::optional<RequestFailure>& failure) {
    if (failure) {
        logFailure(*failure, "-------------上传云存储后通知自己服务器 失败--------------");
        logFailure(*failure, "-------上传云存储后通知自己服务器失败原因:{}", failure->error);
    } else {
        log("-------------上传云存储后通知自己服务器 成功--------------");
    }
}

void logProgress(platform::HttpProgress progress) {
    if (progress.total > 0) {
        log("{:f}------", static_cast<double>(progress.completed) / static_cast<double>(progress.total));
    }
}

}  // namespace

void BridgeUploads::uploadFile(const std::string& path) {
    log("---- 文件上传路径:{}", path);
    const std::string name = platform::Path(path).filename().string();
    const auto file = configFileAt(path, FileUse::Read);
    if (!file) {
        page_.callBack(false, name);
        return;
    }
    const NVHttpRequest request{.requestURLString = deployment().url(Service::Sync, "/fileUpload.php?action=save"),
                                .uploadFilePath = *file,
                                .uploadFileName = name,
                                .uploadMimeType = "application/octet-stream"};
    const auto onReply = [this, name](const TransferResult& result) {
        const auto failure = failureOf(result);
        logUpload(failure);
        page_.callBack(!failure, name);
    };
    NVHttpManager::uploadWithRequest(request, logProgress, guard(onReply));
}

void BridgeUploads::uploadFile(const std::string& name, const std::string& uid, const std::string& pid) {
    log("-------------云端同步 上传文件 -----开始-----");
    const auto path = configFileNamed(name, FileUse::Read);
    const auto bytes = path ? platform::readFile(*path) : std::nullopt;
    // The ids become folders of the save key.
    if (!bytes || !platform::isPlainFileName(uid) || !platform::isPlainFileName(pid)) {
        logUpload(RequestFailure{.error = bytes ? "not a user id and a game id" : "the file cannot be read"});
        // On a turn of its own, so that a long run of bad items does not nest.
        platform::post(guard([this, name] { finishItem(name, false); }));
        return;
    }
    const StoredFile file{.uid = uid,
                          .gid = HostGame::canonicalBundleId(pid),
                          .fileName = name,
                          .fileUUID = platform::makeUuid().append(kLegacyExtension)};
    const std::string saveKey = fmt::format("/{}/{}/ios/{}", file.uid, file.gid, file.fileUUID);
    log("---- 文件本地路径:{}", path->string());
    log("---- 文件保存路径:{}", saveKey);
    const auto onStored = [this, file](const StorageResult& result) {
        if (result.url) {
            log("上传成功 responseBody：{}", *result.url);
            logUpload(std::nullopt);
            callbackStorage(file);
        } else {
            logFailure(result, "上传失败 error：{}", result.error);
            logUpload(RequestFailure{.error = result.error, .isUnaddressed = result.isUnaddressed});
            finishItem(file.fileName, false);
        }
    };
    uploadToCloudStorage(*bytes, saveKey, guard(onStored));
}

void BridgeUploads::syncUpload(const std::string& json) {
    log("----- 云端同步 上传：{}", json);
    const auto items = NVJSObject::listFrom(json);
    for (const NVJSObject& item : items) {
        log("-----上传数据 {}，{}，{}", item.title, item.path, item.uid);
    }
    syncUploadList_.clear();
    syncUploadList_.append(items);
    doSyncUpload();
}

void BridgeUploads::doSyncUpload() {
    if (const auto item = syncUploadList_.takeHead()) {
        uploadFile(item->title, item->uid, QuillUtility::getLocalBundleID());
    }
}

void BridgeUploads::callbackStorage(const StoredFile& file) {
    using platform::escapeUrlComponent;
    const std::string url = deployment().url(
        Service::Strategy, fmt::format("/apiv3_4.php?action=createConfig&uid={}&gid={}&fileName={}&os=ios&fileUUID={}",
                                       escapeUrlComponent(file.uid), escapeUrlComponent(file.gid),
                                       escapeUrlComponent(file.fileName), file.fileUUID));
    logRequest(url, "----- 上传云存储后通知自己服务器：\n{}\n", url);
    const auto onReply = [this, name = file.fileName](const TransferResult& result) {
        const auto failure = failureOf(result);
        logRegistration(failure);
        finishItem(name, !failure);
    };
    NVHttpManager::queryDataWithRequest({.requestURLString = url}, guard(onReply));
}

void BridgeUploads::finishItem(const std::string& name, bool succeeded) {
    page_.progress(succeeded, name, syncUploadList_.counts());
    doSyncUpload();
}

}  // namespace nv
