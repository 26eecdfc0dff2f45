#include "ui/panels/sync/sync_rows.h"

#include <algorithm>

#include "config/key_catalogue.h"
#include "config/paths.h"
#include "config/preferences.h"

namespace nv {
namespace {

/// A legacy file arrives on either side as a gamepad configuration.
ConfigVersion storedVersion(const NVCFGCloudSync& row) {
    return row.version == ConfigVersion::Legacy ? ConfigVersion::Gamepad : row.version;
}

bool isSameConfiguration(const NVCFGCloudSync& one, const NVCFGCloudSync& other) {
    return storedVersion(one) == storedVersion(other) && legacyTitle(one.title) == legacyTitle(other.title);
}

}  // namespace

SyncRows listLocalRows() {
    SyncRows rows;
    if (const NVCFGEntityList* local = preferences().store().cacheLocalCFG()) {
        for (const ControllerKind kind : kControllerKinds) {
            const auto& list = local->listFor(kind);
            for (std::size_t saved = 1; saved < list.size(); ++saved) {
                rows.push_back({.title = list[saved].title, .version = versionOf(kind)});
            }
        }
    }
    for (const std::string& fileName : NVCFGCenter::getLocalOldCFGFiles()) {
        std::string title = legacyTitle(fileName);
        if (std::ranges::find(rows, title, &NVCFGCloudSync::title) == rows.end()) {
            rows.push_back({.title = std::move(title), .version = ConfigVersion::Legacy});
        }
    }
    return rows;
}

void updateLocalFid(SyncRows& local, const SyncRows& remote) {
    for (NVCFGCloudSync& row : local) {
        const auto match = std::find_if(remote.rbegin(), remote.rend(),
                                        [&](const NVCFGCloudSync& other) { return isSameConfiguration(row, other); });
        row.fid = match == remote.rend() ? 0 : match->fid;
    }
}

bool checkCover(const SyncRows& sent, const SyncRows& otherSide) {
    // The ids alone would miss all but the last of several cloud rows for one configuration.
    return std::ranges::find_first_of(sent, otherSide, [](const NVCFGCloudSync& one, const NVCFGCloudSync& other) {
               return one.fid == other.fid || isSameConfiguration(one, other);
           }) != sent.end();
}

}  // namespace nv
