#include "hub/touches/window_coordinates.h"

#include "host/host_game.h"
#include "platform/core/environment.h"
#include "platform/views/screen.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

using platform::Orientation;

constexpr int kFirstSystemWithRotatingWindows = 8;

/// How the screen is turned against the windows' coordinates; portrait when it is not.
Orientation turn() {
    // Neither can change while the game runs, and every move of every touch comes through here.
    static const bool staysInPortrait =
        HostGame::usesPortraitCoordinates() || !platform::isSystemAtLeast(kFirstSystemWithRotatingWindows);
    return staysInPortrait ? platform::Screen::orientation() : Orientation::Portrait;
}

}  // namespace

Point ios7pointTransform(Point landscapePoint) {
    const auto [x, y] = landscapePoint;
    switch (turn()) {
        case Orientation::LandscapeLeft:
            return {y, longSide() - x};
        case Orientation::LandscapeRight:
            return {shortSide() - y, x};
        default:
            return landscapePoint;
    }
}

Point toLandscape(Point windowPoint) {
    const auto [x, y] = windowPoint;
    switch (turn()) {
        case Orientation::LandscapeLeft:
            return {longSide() - y, x};
        case Orientation::LandscapeRight:
            return {y, shortSide() - x};
        default:
            return windowPoint;
    }
}

}  // namespace nv
