#include "hub/overlay/floating_logo.h"

#include <algorithm>

#include "platform/views/screen.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

// In logo units.
constexpr double kSide = 81;
/// How much of the docked logo lies beyond the edge.
constexpr double kDockOverhang = kSide / 6;
/// How far beyond the edge the centre of the tucked logo lies.
constexpr double kTuckDepth = 10;

/// From the middle of the top edge, in points.
constexpr Point kStartOffset{0.5, 40.5};

constexpr double kMoveDuration = 0.2;
constexpr double kTuckDelay = 3;
constexpr double kDimmedAlpha = 0.5;
constexpr double kDimmedDuration = 0.1;

enum class Edge { Left, Right, Top, Bottom };

/// The logo lies on the window as it stands, also on one taller than wide, where it is the way to the menu for a finger
/// or a mouse: only the key icons and the screens are laid out for a landscape window.
Size windowSize() {
    return platform::Screen::bounds().size();
}

/// A tie goes to the side edge.
Edge nearestEdge(Point center) {
    const Size window = windowSize();
    const bool left = center.x <= window.width / 2;
    const bool top = center.y < window.height / 2;
    const double toSide = left ? center.x : window.width - center.x;
    const double toTopOrBottom = top ? center.y : window.height - center.y;
    if (toSide <= toTopOrBottom) {
        return left ? Edge::Left : Edge::Right;
    }
    return top ? Edge::Top : Edge::Bottom;
}

/// The origin of the frame once it has moved straight to the edge, and `overhang` points beyond.
Point originAt(Edge edge, const Rect& frame, double overhang) {
    if (edge == Edge::Left || edge == Edge::Right) {
        return {edge == Edge::Left ? -overhang : windowSize().width - frame.width + overhang, frame.y};
    }
    return {frame.x, edge == Edge::Top ? -overhang : windowSize().height - frame.height + overhang};
}

}  // namespace

FloatingLogo::FloatingLogo(View& parent, std::function<void()> onTap) {
    createLogoItem(parent, std::move(onTap));
    updateLogoState(false);
    updateLogoMove();
}

void FloatingLogo::createLogoItem(View& parent, std::function<void()> onTap) {
    const Point center = Point{windowSize().width / 2, 0} + kStartOffset;
    logo_ = parent.add<Button>(Rect::around(center, Scale::logo().size(kSide, kSide)));
    logo_->onClick(std::move(onTap));
    logo_->onPan([this](const Pan& pan) { moveLogoItem(pan); });
}

void FloatingLogo::updateLogoState(bool connected) {
    logo_->setBackgroundImage(NVUtils::getImgaeFromBundle(connected ? "nv_km_logo_on" : "nv_km_logo_off"));
}

void FloatingLogo::updateLogoBorder() {
    moveTo(lastBorderPoint_);
    logoAnimTimer_.startOnce(kTuckDelay, [this] { moveTo(lastTargetPoint_); });
}

void FloatingLogo::followScreen() {
    const Size window = windowSize();
    const Point center{dockedPlace_.x * window.width, dockedPlace_.y * window.height};
    logo_->setFrame(Rect::around(center, Scale::logo().size(kSide, kSide)));
    updateLogoMove();
}

void FloatingLogo::showTouchAnim() {
    logo_->setAlpha(kDimmedAlpha);
    touchEventTimer_.startOnce(kDimmedDuration, [this] { logo_->setAlpha(1); });
}

void FloatingLogo::moveLogoItem(const Pan& pan) {
    if (pan.state == PanState::Cancelled) {
        return;
    }
    if (pan.state == PanState::Began) {
        frameBeforeDragging_ = logo_->frame();
    }
    placeOnScreen(frameBeforeDragging_.origin() + pan.translation);
    if (pan.state == PanState::Ended) {
        updateLogoMove();
        const Point center = logo_->center();
        dockedPlace_ = {center.x / windowSize().width, center.y / windowSize().height};
    }
}

/// At most half of the logo may leave the window.
void FloatingLogo::placeOnScreen(Point origin) {
    const double half = logo_->frame().width / 2;
    const Size window = windowSize();
    logo_->setOrigin(
        {std::clamp(origin.x, -half, window.width - half), std::clamp(origin.y, -half, window.height - half)});
}

void FloatingLogo::updateLogoMove() {
    const Scale u = Scale::logo();
    const Rect frame = logo_->frame();
    const Edge edge = nearestEdge(frame.center());
    lastBorderPoint_ = originAt(edge, frame, u(kDockOverhang));
    lastTargetPoint_ = originAt(edge, frame, frame.width / 2 + u(kTuckDepth));
    updateLogoBorder();
}

void FloatingLogo::moveTo(Point origin) {
    platform::animate(kMoveDuration, [&] { logo_->setOrigin(origin); });
}

}  // namespace nv
