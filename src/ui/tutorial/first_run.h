#pragma once

#include "ui/widgets/toolkit.h"

/// What the tutorial remembers from one start of the game to the next.
namespace nv {

/// True until the player skips the tutorial or answers its end view.
bool isTutorialPending();
void dismissTutorial();

/// Whether the flag behind the two above has ever been written, with whatever value.
bool isTutorialFlagStored();

/// Where the tutorial's first step starts. Until the tutorial has been dismissed that is the demo key's icon, whose
/// first place is remembered; from then on it is the remembered place, so a repeat looks as the first run did.
Point tutorialAnchor(Point demoKeyCenter);

}  // namespace nv
