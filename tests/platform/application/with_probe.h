#pragma once

#include "platform/core/files.h"
#include "platform/core/geometry.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {

/// Preloads the probe after somebody else's library, which the player preloads, as the launcher preloads ours. Leaves
/// the test's own environment as it was.
Process::Setup withProbe(const platform::Path& probe = NV_PROBE_LIBRARY);

/// As a player starts a game, at home, with no bus of the system's: what `setup` says, and the home's environment.
Process::Setup playedIn(const TemporaryFolder& home, Process::Setup setup = {});

/// The centre of the probe's square on a window of the game's, on the desktop.
platform::Point squareOn(platform::Rect window);

}  // namespace nv::test
