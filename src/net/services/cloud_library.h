#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "config/cloud_sync_row.h"

/// The configurations that the signed-in player keeps in the cloud for this game. The files themselves go up through
/// uploadToCloudStorage and come down through NVHttpManager. Each completion runs once, on a later turn.
namespace nv {

/// The rows in the service's order; nothing after a failure or an unusable reply.
void getUserConfigList(std::function<void(std::optional<std::vector<NVCFGCloudSync>> rows)> completion);

/// Registers rows whose files are stored at their `url`. A row with a `fid` replaces that cloud configuration. A legacy
/// row is registered as the gamepad configuration that it was converted to.
void syncUserConfig(const std::vector<NVCFGCloudSync>& rows, std::function<void(bool accepted)> completion);

void delUserConfig(const std::vector<int>& fids, std::function<void(bool accepted)> completion);

}  // namespace nv
