#pragma once

#include <functional>
#include <optional>
#include <string>

#include "config/settings_file.h"
#include "platform/core/json.h"
#include "platform/core/lifetime.h"

namespace nv {

/// Decides by the service's date whether cloud.nvc is downloaded again.
class CloudDefaults : public virtual platform::Tracked {
public:
    /// Fetches the address into the file, and calls `stored` once the file has been written, and only then.
    using Downloader =
        std::function<void(const std::string& url, const platform::Path& path, std::function<void()> stored)>;

    explicit CloudDefaults(SettingsFile& file) : file_(file) {}

    void setDownloader(Downloader downloader) { downloader_ = std::move(downloader); }

    /// Takes an accepted reply of the game-configuration service. The date is remembered only once its file is
    /// stored, so a failed download is repeated at the next start.
    void analyzeYunCFG(const platform::Json& reply);

    /// The date of the file that was last stored.
    std::optional<std::string> getYunCFGDate() const;

private:
    /// A file that comes without a date counts as new.
    bool isYunCFGNew(const std::optional<std::string>& date) const;
    void downloadYunCFG(const std::string& url, const std::string& date);
    void saveYunCFGDate(const std::string& date);

    SettingsFile& file_;
    Downloader downloader_;
};

}  // namespace nv
