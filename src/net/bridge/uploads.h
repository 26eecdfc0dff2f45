#pragma once

#include <string>

#include "net/bridge/bridge_page.h"
#include "net/bridge/sync_queue.h"
#include "platform/core/lifetime.h"

namespace nv {

/// Sends files of the configuration folder to the sync service and into cloud storage.
class BridgeUploads : public virtual platform::Tracked {
public:
    explicit BridgeUploads(BridgePage& page) : page_(page) {}

    /// Sends the file to the sync service and answers through "callBack".
    void uploadFile(const std::string& path);

    /// Stores the file for that user and game, registers it, answers through "progress" and goes on with the batch.
    void uploadFile(const std::string& name, const std::string& uid, const std::string& pid);

    /// Starts a batch of the JSON array's items in place of what was still queued.
    void syncUpload(const std::string& json);

private:
    /// Travels with its transfer, because a page may have several under way.
    struct StoredFile {
        std::string uid;
        std::string gid;
        std::string fileName;
        std::string fileUUID;
    };

    void doSyncUpload();
    /// Registers the stored file.
    void callbackStorage(const StoredFile& file);
    void finishItem(const std::string& name, bool succeeded);

    BridgePage& page_;
    SyncQueue syncUploadList_{"up"};
};

}  // namespace nv
