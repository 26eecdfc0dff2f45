#include "config/cloud_defaults.h"

#include <nlohmann/json.hpp>

#include "config/file_store.h"

namespace nv {
namespace {

constexpr std::string_view kDateKey = "kYunCFGDate";

}  // namespace

void CloudDefaults::analyzeYunCFG(const platform::Json& reply) {
    const platform::Json& data = platform::member(reply, "data");
    const std::optional<std::string> date = platform::textOf(platform::member(data, "date"));
    const std::string url = platform::textOf(platform::member(data, "url")).value_or("");
    const bool hasFile = platform::fileExists(NVCFGIOCenter::pathOf(ConfigFile::Cloud));

    if (!url.empty() && (!hasFile || isYunCFGNew(date))) {
        downloadYunCFG(url, date.value_or(""));
    } else if (!hasFile) {
        // The service has no file for this game. While ours is missing too, the date holds back no later download.
        saveYunCFGDate(date.value_or(""));
    }
}

std::optional<std::string> CloudDefaults::getYunCFGDate() const {
    return file_.text(kDateKey);
}

bool CloudDefaults::isYunCFGNew(const std::optional<std::string>& date) const {
    return !date || (!date->empty() && date != getYunCFGDate());
}

void CloudDefaults::downloadYunCFG(const std::string& url, const std::string& date) {
    if (downloader_) {
        downloader_(url, NVCFGIOCenter::pathOf(ConfigFile::Cloud), guard([this, date] { saveYunCFGDate(date); }));
    }
}

void CloudDefaults::saveYunCFGDate(const std::string& date) {
    if (!date.empty()) {
        file_.set(kDateKey, date);
    }
}

}  // namespace nv
