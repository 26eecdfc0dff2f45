#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// The overlay is always laid out in landscape: x runs along the screen's longer side, y along its shorter one.
double longSide();
double shortSide();
Rect landscapeBounds();

/// Whether the game's window is taller than wide. The screens need a landscape one: there only the menu and the
/// in-game messages show, fitted into the window.
bool isPortrait();

/// Whether the screen is at least 2.1 times as long as it is high.
bool isWideScreen();

/// Between points and the positions that configurations store, which are fractions of the two sides.
Point screenPosition(Point normalized);
Point normalizedPosition(Point onScreen);

/// Turns design units into points, so that a layout reads as data:
///
///     const Scale u = Scale::editor();
///     add<Label>(u(80, 68, 300, 37), text, u.font(37), Color::white());
///
/// Each factory reads the screen afresh.
class Scale {
public:
    /// The editor, its property editors and panels, and the key icons.
    static Scale editor();
    static Scale tutorial();
    /// The in-game dialogs, the toast and the web views.
    static Scale dialog();
    static Scale menu();
    static Scale logo();

    constexpr double operator()(double length) const { return length * unit_; }
    constexpr Point operator()(Point point) const { return point * unit_; }
    constexpr Size operator()(Size size) const { return size * unit_; }
    constexpr Rect operator()(const Rect& rect) const { return rect * unit_; }
    constexpr Rect operator()(double x, double y, double width, double height) const {
        return Rect{x, y, width, height} * unit_;
    }

    constexpr Point point(double x, double y) const { return Point{x, y} * unit_; }
    constexpr Size size(double width, double height) const { return Size{width, height} * unit_; }
    constexpr Font font(double size) const { return {size * unit_, false}; }
    constexpr Font boldFont(double size) const { return {size * unit_, true}; }

    /// The way back, for a design length that depends on the screen or on a measured text.
    constexpr double toUnits(double points) const { return points / unit_; }

private:
    constexpr explicit Scale(double unit) : unit_(unit) {}

    double unit_;
};

}  // namespace nv
