#pragma once

#include "platform/core/files.h"

namespace nv::sandbox {

class LocalServices;

/// Gives the home's deployment.json the sandbox's special games and, unless `services` is null, the way to the local
/// services. Whatever else the file sets is kept and wins; what an earlier run wrote does not.
/// Throws std::runtime_error when the file is no JSON object or cannot be written.
void writeDeploymentFile(const platform::Path& home, const LocalServices* services);

}  // namespace nv::sandbox
