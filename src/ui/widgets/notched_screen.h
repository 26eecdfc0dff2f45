#pragma once

#include "ui/widgets/scale.h"

namespace nv {

/// Whether this is the screen of a notched phone, for which a few views have places of their own.
inline bool isNotchedScreen() {
    constexpr Size kNotchedScreen{812, 375};
    return landscapeBounds().size() == kNotchedScreen;
}

}  // namespace nv
