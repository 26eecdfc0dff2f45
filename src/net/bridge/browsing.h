#pragma once

#include <string>

#include "net/bridge/bridge_page.h"
#include "platform/core/lifetime.h"

namespace nv {

/// Lets a page list, read and delete the files of the configuration folder, and list those of the sync service.
class BridgeBrowsing : public virtual platform::Tracked {
public:
    explicit BridgeBrowsing(BridgePage& page) : page_(page) {}

    /// Answers through "render" with every file in and below the folder.
    void browseLocalDirectory();

    /// Answers through "showFileContent" with the file's text, or with a property list as JSON. A file that is neither
    /// gets no answer.
    void browseLocalFile(const std::string& path);

    /// Answers through "render", if the service gives a list.
    void browseRemoteFile();

    /// Deletes the files of the JSON array's items and answers once through "progress".
    void syncDeleteLocal(const std::string& json);

private:
    BridgePage& page_;
};

}  // namespace nv
