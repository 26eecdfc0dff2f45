#pragma once

#include <QProcessEnvironment>

namespace nv::platform {

/// The game's environment for a program of ours that it starts: without the preload, and without whatever the game has
/// told its own Qt. Internal to the platform layer.
QProcessEnvironment helperEnvironment();

}  // namespace nv::platform
