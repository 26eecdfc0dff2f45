#include "ui/widgets/scale.h"

#include "platform/views/screen.h"

namespace nv {
namespace {

constexpr double kWideAspectRatio = 2.1;
constexpr double kLargeSide = 736;
constexpr double kMediumSide = 568;

/// How many design units the longer side holds. A smaller screen holds fewer, so that its text stays legible.
struct UnitsPerSide {
    double large;
    double medium;
    double small;
};

double steppedUnit(UnitsPerSide units) {
    const double side = longSide();
    if (side >= kLargeSide) {
        return side / units.large;
    }
    return side / (side >= kMediumSide ? units.medium : units.small);
}

}  // namespace

double longSide() {
    return platform::Screen::bounds().size().longerSide();
}

double shortSide() {
    return platform::Screen::bounds().size().shorterSide();
}

Rect landscapeBounds() {
    return {0, 0, longSide(), shortSide()};
}

bool isPortrait() {
    return platform::Screen::orientation() == platform::Orientation::Portrait;
}

bool isWideScreen() {
    return longSide() / shortSide() >= kWideAspectRatio;
}

Point screenPosition(Point normalized) {
    return {normalized.x * longSide(), normalized.y * shortSide()};
}

Point normalizedPosition(Point onScreen) {
    return {onScreen.x / longSide(), onScreen.y / shortSide()};
}

Scale Scale::editor() {
    return Scale(longSide() / (isWideScreen() ? 2200 : 1920));
}

Scale Scale::tutorial() {
    return Scale(longSide() / (isWideScreen() ? 1624 : 1334));
}

Scale Scale::dialog() {
    return Scale(steppedUnit({.large = 1000, .medium = 800, .small = 600}));
}

Scale Scale::menu() {
    return Scale(longSide() / 680);
}

Scale Scale::logo() {
    return Scale(steppedUnit({.large = 1200, .medium = 1000, .small = 750}));
}

}  // namespace nv
