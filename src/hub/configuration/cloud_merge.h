#pragma once

#include "config/records.h"

namespace nv {

/// Makes the cloud's default of each kind, its first configuration, the working one. An unsaved edit stays, as do the
/// saved configurations. When the cloud has nothing for keyboard and mouse, they always get its gamepad default,
/// converted.
void firstCloud2Local(const NVCFGEntityList& cloud, NVCFGEntityList& local);

/// The local list of a player who has none.
NVCFGEntityList firstCloud2EmptyLocal(const NVCFGEntityList& cloud);

}  // namespace nv
