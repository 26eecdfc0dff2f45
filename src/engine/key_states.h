#pragma once

#include "engine/engine_state.h"

namespace nv::engine {

/// Derives this tick's held keys from the input.
void readKeys(EngineState& engine);

/// A keyboard has no sticks: pushes them by the units' direction keys.
void driveSticksByKeys(EngineState& engine);

}  // namespace nv::engine
