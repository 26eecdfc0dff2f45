#pragma once

#include <functional>
#include <string>

#include "net/bridge/bridge_page.h"
#include "net/bridge/sync_queue.h"
#include "net/requests/http_manager.h"
#include "platform/core/lifetime.h"

namespace nv {

/// Fetches files into the configuration folder. A file is replaced in one step and only then reported; a download that
/// fails leaves the old file whole and imports nothing. What a page asks for is fetched as Requester::Page.
class BridgeDownloads : public virtual platform::Tracked {
public:
    explicit BridgeDownloads(BridgePage& page) : page_(page) {}

    /// Has the hub import the legacy configuration of that name, which is fetched if it is missing or `force` is set.
    void downloadYunCFG(const std::string& url, const std::string& name, bool force);

    /// Fetches an ".nvc" address to the path that a page names and has the hub load it as the cloud configuration.
    /// The product's own files are not the page's to replace.
    void downloadNewNVC(const std::string& url, const std::string& pagePath);

    /// The same for the product itself, which alone replaces its cloud file. `stored` runs once the file is written.
    void downloadCloudNVC(const std::string& url, const platform::Path& path, std::function<void()> stored);

    /// Has the hub import the legacy file that the address names in its "filename" query value, which is fetched if it
    /// is missing. A download is answered through "callBack".
    void downloadFile(const std::string& url);

    /// Fetches one file, answers through "progress" and goes on with the batch.
    void downloadFile(const std::string& url, const std::string& fileName);

    /// Appends the items of the JSON array to the batch and starts it.
    void syncDownload(const std::string& json);

private:
    void downloadNVC(const NVHttpRequest& request, const platform::Path& path, std::function<void()> stored);
    void doSyncDownload();
    void finishItem(const std::string& fileName, const TransferResult& result);
    void importDownloaded(const platform::Path& path);

    BridgePage& page_;
    SyncQueue syncDownloadList_{"down"};
};

}  // namespace nv
