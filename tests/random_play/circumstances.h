#pragma once

#include <string>
#include <vector>

#include "platform/core/files.h"
#include "random_play/dice.h"

namespace nv::random_play {

/// The sizes that the game's window takes: mostly landscape, as games are played.
std::string rollScreenSize(Dice& dice);

/// The options of nv-sandbox for a game: which game it is, on what screen and system.
std::vector<std::string> rollOptions(Dice& dice);

/// Fills a home as the game finds it: whether this is the first run, and what the services will get wrong.
void rollHome(Dice& dice, const platform::Path& home);

}  // namespace nv::random_play
