#include "platform/views/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/views/canvas.h"

namespace nv::platform {
namespace {

constexpr double kScrollAnimationDuration = 0.3;
constexpr double kCoastDuration = 0.6;
/// In points per second.
constexpr double kSlowestFlick = 300;
constexpr double kFastestFlick = 3000;
/// A finger that has rested this long before it lifts is not flicking.
constexpr double kRestBeforeLift = 0.03;
constexpr double kShortestSample = 0.01;
/// The glide's curve. It starts at this many times its mean speed.
constexpr double kGlideExponent = 3;
/// Content that is larger than the frame only through rounding does not scroll.
constexpr double kLeastOverflow = 0.01;

constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorInset = 2;
constexpr double kShortestIndicator = 20;
constexpr Color kIndicatorColor = Color::grey(0.6, 0.6);

struct Span {
    double start;
    double length;
};

Span indicatorSpan(double visible, double offset, double maximumOffset) {
    const double room = visible - 2 * kIndicatorInset;
    const double length = std::min(room, std::max(kShortestIndicator, room * visible / (visible + maximumOffset)));
    return {offset + kIndicatorInset + (room - length) * offset / maximumOffset, length};
}

}  // namespace

void ScrollView::Flick::sample(Point newOffset) {
    if (const double elapsed = uptime() - time; elapsed >= kShortestSample) {
        *this = {uptime(), newOffset, (newOffset - offset) * (1 / elapsed)};
    }
}

bool ScrollView::Flick::isUnderWay() const {
    return uptime() - time < kRestBeforeLift && std::hypot(velocity.x, velocity.y) >= kSlowestFlick;
}

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentSize(Size size) {
    if (std::exchange(contentSize_, size) != size) {
        setBoundsOrigin(clampedOffset(contentOffset()));
        setNeedsDisplay();
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    isCoasting_ = false;
    if (animated) {
        glideTo(clampedOffset(offset), kScrollAnimationDuration);
    } else {
        glideTimer_.cancel();
        setBoundsOrigin(clampedOffset(offset));
    }
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    setNeedsDisplay();
}

void ScrollView::setShowsScrollIndicator(bool shows) {
    showsIndicator_ = shows;
    setNeedsDisplay();
}

void ScrollView::layoutSubviews() {
    setBoundsOrigin(clampedOffset(contentOffset()));
}

void ScrollView::drawOverSubviews(Canvas& canvas) const {
    if (!showsIndicator_ || !scrollEnabled_) {
        return;
    }
    const Rect visible = bounds();
    const Point maximum = maximumOffset();
    const Point edge = Point{visible.right(), visible.bottom()} - Point{1, 1} * (kIndicatorInset + kIndicatorThickness);
    if (maximum.y > 0) {
        const Span span = indicatorSpan(visible.height, visible.y, maximum.y);
        canvas.fill({{edge.x, span.start, kIndicatorThickness, span.length}, kIndicatorThickness / 2}, kIndicatorColor);
    }
    if (maximum.x > 0) {
        const Span span = indicatorSpan(visible.width, visible.x, maximum.x);
        canvas.fill({{span.start, edge.y, span.length, kIndicatorThickness}, kIndicatorThickness / 2}, kIndicatorColor);
    }
}

bool ScrollView::acceptsPanGesture(Point translation) const {
    const Point maximum = maximumOffset();
    const bool scrolls = (maximum.x > 0 && translation.x != 0) || (maximum.y > 0 && translation.y != 0);
    return (scrollEnabled_ && scrolls) || View::acceptsPanGesture(translation);
}

void ScrollView::handlePanGesture(const Pan& pan) {
    if (scrollEnabled_) {
        setContentOffset(contentOffset() - (fromWindow(pan.location) - fromWindow(pan.location - pan.delta)));
    }
    if (pan.state == PanState::Began) {
        flick_ = {uptime(), contentOffset()};
    } else if (pan.state == PanState::Changed) {
        flick_.sample(contentOffset());
    } else if (pan.state == PanState::Ended && flick_.isUnderWay()) {
        const double restraint = std::min(1.0, kFastestFlick / std::hypot(flick_.velocity.x, flick_.velocity.y));
        glideTo(contentOffset() + flick_.velocity * (restraint * kCoastDuration / kGlideExponent), kCoastDuration);
        isCoasting_ = true;
    }
    View::handlePanGesture(pan);
}

bool ScrollView::absorbsTouchDown() {
    if (!isCoasting_ || !glideTimer_.isRunning()) {
        return false;
    }
    setContentOffset(contentOffset());
    return true;
}

bool ScrollView::wheelTurned(Point, Point delta) {
    const Point maximum = maximumOffset();
    if (!scrollEnabled_ || maximum == Point{}) {
        return false;
    }
    // Most mice have one wheel, which then also works a row.
    setContentOffset(contentOffset() - (maximum.y > 0 ? delta : Point{delta.x + delta.y, 0}));
    return true;
}

Point ScrollView::maximumOffset() const {
    const auto overflow = [](double length) { return length > kLeastOverflow ? length : 0; };
    return {overflow(contentSize_.width - frame().width), overflow(contentSize_.height - frame().height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point maximum = maximumOffset();
    return {std::clamp(offset.x, 0.0, maximum.x), std::clamp(offset.y, 0.0, maximum.y)};
}

void ScrollView::glideTo(Point offset, double duration) {
    glideTimer_.startOnEveryFrame([this, offset, duration, distance = offset - contentOffset(), start = uptime()] {
        const double remaining = std::max(0.0, 1 - (uptime() - start) / duration);
        setBoundsOrigin(clampedOffset(offset - distance * std::pow(remaining, kGlideExponent)));
        if (contentOffset() == clampedOffset(offset)) {
            glideTimer_.cancel();
        }
    });
}

}  // namespace nv::platform
