#include "config/version_history.h"

#include <algorithm>

#include "host/quill_utility.h"

namespace nv {
namespace {

constexpr std::string_view kVersionsKey = "kVersions";

}  // namespace

void VersionHistory::initLocalVersion() {
    const std::string& app = QuillUtility::getLocalAppVersion();
    const std::string& build = QuillUtility::getLocalBundleVersion();
    const std::string& running = QuillUtility::isNewVersionWithOld(app, build) ? build : app;

    auto versions = file_.list(kVersionsKey);
    if (std::ranges::count(versions, running) == 0) {
        versions.push_back(running);
        file_.set(kVersionsKey, std::move(versions));
    }
}

bool VersionHistory::checkUpdate(std::string_view version) const {
    const auto versions = file_.list(kVersionsKey);
    return !version.empty() && !versions.empty() && std::ranges::count(versions, version) == 0;
}

}  // namespace nv
