#pragma once

#include "platform/core/geometry.h"

/// The engine and the touch test work in landscape. Windows do too, except on systems before version 8 and in a few
/// games, whose touch coordinates stay in portrait. Each of these two undoes the other.
namespace nv {

platform::Point ios7pointTransform(platform::Point landscapePoint);
platform::Point toLandscape(platform::Point windowPoint);

}  // namespace nv
