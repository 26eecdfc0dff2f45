#pragma once

#include "platform/core/geometry.h"
#include "platform/core/notifications.h"

namespace nv::platform {

enum class Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

/// The client area of the game's main window.
class Screen {
public:
    static Rect bounds();

    /// Pixels per point.
    static double density();

    /// Portrait when taller than wide, else landscape right.
    static Orientation orientation();

    /// Called by whoever attaches to the game. Resizes every window, then posts kScreenDidChange.
    static void update(Size size, double density);
};

inline constexpr Notification<> kScreenDidChange{"ScreenDidChange"};

}  // namespace nv::platform
