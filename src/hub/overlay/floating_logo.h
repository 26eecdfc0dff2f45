#pragma once

#include <functional>

#include "ui/widgets/toolkit.h"

namespace nv {

/// The one control that is always on the screen. It shows whether a controller is connected, follows a drag, docks to
/// the nearest edge, and a little later tucks itself half behind that edge.
class FloatingLogo {
public:
    FloatingLogo(View& parent, std::function<void()> onTap);

    void updateLogoState(bool connected);

    /// Runs as a finger comes down on the logo, a moment before a tap opens the menu.
    void onTouchDown(std::function<void()> action) { logo_->onTouchDown(std::move(action)); }

    /// Brings the logo back out to its docked place for a while.
    void updateLogoBorder();

    /// Docks the logo at the same place of a game window that has been resized or turned.
    void followScreen();

    /// Dims the logo for a moment.
    void showTouchAnim();

    bool contains(Point point) const { return logo_->frame().contains(point); }
    Rect frame() const { return logo_->frame(); }

private:
    void createLogoItem(View& parent, std::function<void()> onTap);
    void moveLogoItem(const Pan& pan);
    void placeOnScreen(Point origin);
    void updateLogoMove();
    void moveTo(Point origin);

    Button* logo_ = nullptr;
    Rect frameBeforeDragging_;
    /// The origins of the docked and of the tucked logo.
    Point lastBorderPoint_;
    Point lastTargetPoint_;
    /// Where the player last docked the logo: its centre, as fractions of the window's width and height.
    Point dockedPlace_{0.5, 0};
    Timer logoAnimTimer_;
    Timer touchEventTimer_;
};

}  // namespace nv
