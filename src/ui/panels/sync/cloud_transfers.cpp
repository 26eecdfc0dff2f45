#include "ui/panels/sync/cloud_transfers.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "config/legacy_config.h"
#include "config/paths.h"
#include "config/preferences.h"
#include "net/requests/http_manager.h"
#include "net/services/cloud_library.h"
#include "net/storage/cloud_storage.h"
#include "platform/core/dates.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::Path;

constexpr const char* kScratchFile = "tmp.nvc";

std::string currentUserId() {
    return preferences().account().getUserId().value_or("");
}

/// The year that the local date's week belongs to, which is that of its Thursday.
int weekBasedYear(double unixSeconds) {
    using namespace std::chrono;
    const auto field = [&](const char* pattern) {
        return platform::intValue(platform::formatLocalTime(unixSeconds, pattern));
    };
    const sys_days date = year(field("yyyy")) / field("M") / field("d");
    const sys_days monday = date - (weekday(date) - Monday);
    return static_cast<int>(year_month_day(monday + (Thursday - Monday)).year());
}

std::optional<NVCFGEntity> configurationOf(const NVCFGCloudSync& row) {
    if (row.version == ConfigVersion::Legacy) {
        return oldCFG2NewNVC(row.title);
    }
    const auto kind = kindOf(row.version);
    const NVCFGEntity* saved = kind ? preferences().library().findSaved(row.title, *kind) : nullptr;
    return saved ? std::optional(*saved) : std::nullopt;
}

/// Writes a file that holds just the row's configuration.
std::optional<Path> getFilePath(const NVCFGCloudSync& row) {
    std::optional<NVCFGEntity> entity = configurationOf(row);
    if (!entity) {
        return std::nullopt;
    }
    NVCFGEntityList list;
    list.listFor(kindOf(row.version).value_or(ControllerKind::Gamepad)).push_back(std::move(*entity));
    const Path path = scratchFolder() / kScratchFile;
    return NVCFGIOCenter::writeNVCByPath(path, std::move(list)) ? std::optional(path) : std::nullopt;
}

/// A legacy file is fetched under its title, which comes from outside.
std::optional<Path> downloadPathOf(const NVCFGCloudSync& row) {
    const std::string name = row.version == ConfigVersion::Legacy ? row.title : kScratchFile;
    return platform::isPlainFileName(name) ? std::optional(scratchFolder() / name) : std::nullopt;
}

struct Download {
    NVCFGEntity entity;
    ControllerKind kind;
};

/// The file's first configuration. The file decides its kind, whatever the row said.
std::optional<Download> readDownload(const Path& path) {
    if (!path.native().ends_with(".nvc")) {
        const std::optional<NVCFGEntity> legacy = readOldNVC(path, path.filename().string());
        return legacy ? std::optional<Download>({*legacy, ControllerKind::Gamepad}) : std::nullopt;
    }
    const NVCFGEntityList list = NVCFGIOCenter::readNVCByPath(path).value_or(NVCFGEntityList());
    for (const ControllerKind kind : kControllerKinds) {
        if (!list.listFor(kind).empty()) {
            return Download{list.listFor(kind).front(), kind};
        }
    }
    return std::nullopt;
}

}  // namespace

std::string saveKeyFor(const std::string& userId, std::int64_t unixSeconds, std::size_t count) {
    const auto time = static_cast<double>(unixSeconds);
    return fmt::format("/{}/{}/{}_{}_{}.nvc", weekBasedYear(time), platform::formatLocalTime(time, "MMdd"), userId,
                       unixSeconds, count);
}

CloudTransfers& CloudTransfers::shared() {
    static platform::SharedInstance<CloudTransfers> transfers;
    return transfers.get();
}

bool CloudTransfers::begin(Transfer transfer, const SyncRows& rows) {
    if (running_) {
        return false;
    }
    running_ = transfer;
    userId_ = currentUserId();
    queue_.assign(rows.begin(), rows.end());
    uploaded_.clear();
    written_ = true;
    firstFreeSecond_ = lastUsedSecond_ + 1;
    return true;
}

void CloudTransfers::cancel() {
    running_.reset();
    ++runNumber_;
}

void CloudTransfers::end() {
    const TransferReport report{*running_, written_};
    cancel();
    kTransferDidEnd.post(report);
}

template <typename Step>
auto CloudTransfers::resume(Step step) {
    return [this, run = runNumber_, step = std::move(step)](const auto&... reply) {
        if (run != runNumber_) {
            return;
        }
        if (userId_ == currentUserId()) {
            step(reply...);
        } else {
            end();
        }
    };
}

void CloudTransfers::upload(const SyncRows& rows) {
    if (begin(Transfer::Upload, rows)) {
        doSyncUpload();
    }
}

void CloudTransfers::doSyncUpload() {
    for (; !queue_.empty(); queue_.pop_front()) {
        const std::optional<Path> path = getFilePath(queue_.front());
        if (const auto bytes = path ? platform::readFile(*path) : std::nullopt) {
            uploadFile(*bytes);
            return;
        }
        platform::log("\"{}\" could not be prepared for its upload", queue_.front().title);
    }
    if (uploaded_.empty()) {
        end();
    } else {
        updateServerSyncUpload();
    }
}

void CloudTransfers::uploadFile(const std::string& bytes) {
    lastUsedSecond_ = std::max(static_cast<std::int64_t>(platform::unixTime()), firstFreeSecond_);
    uploadToCloudStorage(bytes, saveKeyFor(userId_, lastUsedSecond_, uploaded_.size()),
                         resume([this](const StorageResult& result) { callbackSyncUpload(result); }));
}

void CloudTransfers::callbackSyncUpload(const StorageResult& result) {
    NVCFGCloudSync& row = queue_.front();
    if (result.url) {
        row.url = *result.url;
        uploaded_.push_back(std::move(row));
    } else {
        logFailure(result, "\"{}\" was not uploaded: {}", row.title, result.error);
    }
    queue_.pop_front();
    doSyncUpload();
}

void CloudTransfers::updateServerSyncUpload() {
    syncUserConfig(uploaded_, resume([this] { end(); }));
}

void CloudTransfers::download(const SyncRows& rows) {
    if (begin(Transfer::Download, rows)) {
        doSyncDownload();
    }
}

void CloudTransfers::doSyncDownload() {
    for (; !queue_.empty(); queue_.pop_front()) {
        if (const std::optional<Path> path = downloadPathOf(queue_.front())) {
            downloadCFG(queue_.front(), *path);
            return;
        }
        platform::log("\"{}\" is no file name and was not downloaded", queue_.front().title);
    }
    end();
}

void CloudTransfers::downloadCFG(const NVCFGCloudSync& row, const Path& path) {
    NVHttpManager::queryDataWithRequest(
        {.requestURLString = row.url},
        resume([this, path](const TransferResult& result) { callbackSyncDownload(result.storedAt(path), path); }));
}

void CloudTransfers::callbackSyncDownload(const TransferResult& result, const Path& path) {
    if (auto fetched = result.bytes ? readDownload(path) : std::nullopt) {
        written_ = preferences().library().doSaveToLocal(std::move(fetched->entity), versionOf(fetched->kind));
    } else {
        platform::log("\"{}\" was not downloaded: {}", queue_.front().title,
                      result.bytes ? "the file holds no configuration" : result.error);
    }
    queue_.pop_front();
    doSyncDownload();
}

void CloudTransfers::updateServerSyncDelete(const SyncRows& rows) {
    if (!begin(Transfer::Deletion, {})) {
        return;
    }
    std::vector<int> fids(rows.size());
    std::ranges::transform(rows, fids.begin(), &NVCFGCloudSync::fid);
    if (fids.empty()) {
        end();
    } else {
        delUserConfig(fids, resume([this] { end(); }));
    }
}

}  // namespace nv
