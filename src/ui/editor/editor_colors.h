#pragma once

#include "ui/widgets/colors.h"

namespace nv {

/// The side panel's work area and lines, and the tip line.
inline constexpr Color kEditorSurface = colors::kRaisedSurface.withAlpha(0.8);

}  // namespace nv
