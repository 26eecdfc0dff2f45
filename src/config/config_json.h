#pragma once

#include "config/records.h"
#include "platform/core/json.h"

/// The JSON form of configuration files (see docs/configuration.md).
namespace nv {

/// Reads whatever is readable: a member or an element of the wrong type is skipped. The host game's edge-reset and
/// fair-play rules are applied to the result.
NVCFGEntityList getReadEntity(const platform::Json& root);

/// Files carry key names only, so the records that have an id but no name are given theirs first.
platform::Json getWriteEntity(NVCFGEntityList& list);

}  // namespace nv
