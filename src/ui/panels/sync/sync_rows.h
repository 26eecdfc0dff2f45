#pragma once

#include <vector>

#include "config/cloud_sync_row.h"

/// The rows of the cloud sync panel, and which of them stand for the same configuration: those that would be stored
/// under one title for one kind of controller.
namespace nv {

using SyncRows = std::vector<NVCFGCloudSync>;

/// The saved configurations of every kind, then the legacy files whose titles none of them bears.
SyncRows listLocalRows();

/// Gives each local row the id of the last cloud row for the same configuration, or 0.
void updateLocalFid(SyncRows& local, const SyncRows& remote);

/// Whether sending these rows to the other side would replace something there.
bool checkCover(const SyncRows& sent, const SyncRows& otherSide);

}  // namespace nv
