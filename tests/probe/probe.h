#pragma once

#include <cstdint>

#include "platform/core/geometry.h"

/// What the probe library draws over a game.
namespace nv::test {

inline constexpr double kProbeVeilAlpha = 0.5;
inline constexpr std::uint32_t kProbeSquareColor = 0xFF00FF;

constexpr platform::Rect probeSquare(platform::Size window) {
    return {window.width - 60, window.height - 60, 50, 50};
}

}  // namespace nv::test
