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
///
/// This and delUserConfig complete once the service has answered, or the request has failed, which is logged: the
/// list that is loaded next shows what the service holds.
void syncUserConfig(const std::vector<NVCFGCloudSync>& rows, std::function<void()> completion);

void delUserConfig(const std::vector<int>& fids, std::function<void()> completion);

}  // namespace nv
