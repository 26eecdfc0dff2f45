#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// Where the tutorial's first step starts. Until the tutorial has been dismissed that is the demo key's icon, whose
/// first place is remembered; from then on it is the remembered place, so a repeat looks as the first run did.
Point tutorialAnchor(Point demoKeyCenter);

}  // namespace nv
