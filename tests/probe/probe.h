#pragma once

#include <cstdint>

#include "platform/core/geometry.h"

/// What the probe library draws over a game.
namespace nv::test {

inline constexpr double kProbeVeilAlpha = 0.5;
inline constexpr std::uint32_t kProbeSquareColor = 0xFF00FF;
/// What the probe writes to the game's log.
inline constexpr const char* kProbePressLine = "probe: square pressed";
inline constexpr const char* kProbeTapLine = "probe: square tapped";
inline constexpr const char* kProbeWheelLine = "probe: wheel turned";

constexpr platform::Rect probeSquare(platform::Size window) {
    return {window.width - 60, window.height - 60, 50, 50};
}

}  // namespace nv::test
