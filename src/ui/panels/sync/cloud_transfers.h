#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/core/files.h"
#include "platform/core/notifications.h"
#include "ui/panels/sync/sync_rows.h"

namespace nv {

struct StorageResult;
struct TransferResult;

enum class Transfer { Upload, Download, Deletion };

struct TransferReport {
    Transfer transfer = Transfer::Upload;
    /// False when a downloaded configuration could not be written to the local file.
    bool written = true;
};

/// A run has ended, however it went. Not posted for one that was cancelled.
inline constexpr platform::Notification<TransferReport> kTransferDidEnd{"TransferDidEnd"};

/// Moves configurations to and from the player's cloud: one run at a time, and in it one row at a time. A row that
/// fails is logged and dropped. A run goes on when the panel that started it closes, but not when the account changes.
class CloudTransfers {
public:
    static CloudTransfers& shared();

    std::optional<Transfer> running() const { return running_; }

    /// These three do nothing while a run is under way.
    void upload(const SyncRows& rows);
    void download(const SyncRows& rows);
    void updateServerSyncDelete(const SyncRows& rows);

    /// Nothing more is sent, and the reply that is on its way is ignored.
    void cancel();

private:
    bool begin(Transfer transfer, const SyncRows& rows);
    void end();
    /// Wraps what comes after a reply, so that it runs only in the same run and under the same account.
    template <typename Step>
    auto resume(Step step);

    void doSyncUpload();
    void uploadFile(const std::string& bytes);
    void callbackSyncUpload(const StorageResult& result);
    void updateServerSyncUpload();

    void doSyncDownload();
    void downloadCFG(const NVCFGCloudSync& row, const platform::Path& path);
    void callbackSyncDownload(const TransferResult& result, const platform::Path& path);

    std::optional<Transfer> running_;
    int runNumber_ = 0;
    std::string userId_;
    /// Its head is the row under way.
    std::deque<NVCFGCloudSync> queue_;
    SyncRows uploaded_;
    bool written_ = true;

    /// Runs never share a second in their save keys, or a later one would store over the files of an earlier one.
    std::int64_t firstFreeSecond_ = 0;
    std::int64_t lastUsedSecond_ = 0;
};

/// Where the storage service keeps a run's file after `count` others: "/2020/0105/7_1578196800_0.nvc".
std::string saveKeyFor(const std::string& userId, std::int64_t unixSeconds, std::size_t count);

}  // namespace nv
