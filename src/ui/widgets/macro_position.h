#pragma once

#include "ui/widgets/toolkit.h"

namespace nv::NVUtils {

/// Where the marker of a macro's action starts out: in centred rows of ten, from the middle of the screen downwards.
Rect getMacroPosition(int index);

}  // namespace nv::NVUtils
