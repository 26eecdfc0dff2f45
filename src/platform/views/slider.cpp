#include "platform/views/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/views/callback.h"
#include "platform/views/canvas.h"
#include "platform/views/touch.h"

namespace nv::platform {
namespace {

constexpr double kThumbShareOfHeight = 0.8;
constexpr double kSmallestThumb = 16;
constexpr double kLargestThumb = 30;
constexpr double kTrackShareOfThumb = 0.18;
/// How far beside the thumb a finger still grabs it.
constexpr double kGrabMargin = 14;
/// How far a finger on the bare track moves before the thumb comes to it.
constexpr double kPickUpDistance = 4;
constexpr double kShadowReach = 3;
constexpr double kHaloReach = 5;
constexpr double kHaloAlpha = 0.3;
constexpr double kDisabledOpacity = 0.5;
constexpr Color kTrackColor = Color::grey(0.6, 0.55);
constexpr Color kShadowRingColor = Color::black(0.07);

Outline disc(Point center, double radius) {
    return {Rect::around(center, {2 * radius, 2 * radius}), radius};
}

}  // namespace

Slider::Slider(Rect frame, float minimum, float maximum, float value) : View(frame), value_(value) {
    setRange(minimum, maximum);
}

void Slider::onChange(std::function<void(float)> handler) {
    changeHandler_ = std::move(handler);
}

void Slider::setValue(float value) {
    const float clamped = value > minimum_ ? std::min(value, maximum_) : minimum_;
    if (std::exchange(value_, clamped) != clamped) {
        setNeedsDisplay();
    }
}

void Slider::setRange(float minimum, float maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
    setNeedsDisplay();
}

void Slider::setMinimumTrackColor(Color color) {
    minimumTrackColor_ = color;
    setNeedsDisplay();
}

void Slider::setEnabled(bool enabled) {
    if (std::exchange(enabled_, enabled) != enabled) {
        grip_.reset();
        setNeedsDisplay();
    }
}

Point Slider::thumbCenter(float value) const {
    const double share = maximum_ > minimum_ ? (double{value} - minimum_) / (double{maximum_} - minimum_) : 0;
    return {thumbDiameter() / 2 + share * thumbTravel(), bounds().center().y};
}

bool Slider::pointInside(Point point) const {
    return View::pointInside(point) || disc(thumbCenter(value_), thumbDiameter() / 2 + kHaloReach).rect.contains(point);
}

void Slider::draw(Canvas& canvas) const {
    const Point thumb = thumbCenter(value_);
    const double radius = thumbDiameter() / 2;
    const double thickness = thumbDiameter() * kTrackShareOfThumb;
    const Rect track = Rect::around(bounds().center(), {bounds().width, thickness});
    canvas.fade(enabled_ ? 1 : kDisabledOpacity);
    canvas.fill({{thumb.x, track.y, track.right() - thumb.x, thickness}, thickness / 2}, kTrackColor);
    canvas.fill({{track.x, track.y, thumb.x - track.x, thickness}, thickness / 2}, minimumTrackColor_);
    if (keepsDrag()) {
        canvas.fill(disc(thumb, radius + kHaloReach), minimumTrackColor_.withAlpha(kHaloAlpha));
    }
    for (double reach = kShadowReach; reach > 0; --reach) {
        canvas.fill(disc(thumb + Point{0, reach / kShadowReach}, radius + reach), kShadowRingColor);
    }
    canvas.fill(disc(thumb, radius), Color::white());
}

Rect Slider::drawnRect() const {
    const Size size{std::max(bounds().width, 2 * thumbDiameter()), std::max(bounds().height, thumbDiameter())};
    return Rect::around(bounds().center(), size).inset(-kHaloReach, -kHaloReach);
}

void Slider::touchBegan(const Touch& touch) {
    if (!enabled_ || grip_) {
        return;
    }
    const Point point = fromWindow(touch.location());
    const bool onThumb = std::abs(point.x - thumbCenter(value_).x) <= thumbDiameter() / 2 + kGrabMargin;
    grip_ = Grip{touch.id(), point, value_, onThumb};
    setNeedsDisplay();
}

void Slider::touchMoved(const Touch& touch) {
    if (!grip_ || grip_->touch != touch.id()) {
        return;
    }
    const Point point = fromWindow(touch.location());
    if (!grip_->holdsThumb) {
        const Point moved = point - grip_->start;
        if (std::abs(moved.x) < std::max(kPickUpDistance, std::abs(moved.y))) {
            return;
        }
        grip_ = Grip{touch.id(), thumbCenter(value_), value_, true};
        setNeedsDisplay();
    }
    const float before = value_;
    const double change = (point.x - grip_->start.x) / thumbTravel() * (double{maximum_} - minimum_);
    setValue(static_cast<float>(grip_->startValue + change));
    if (value_ != before) {
        callHandler(changeHandler_, value_);
    }
}

void Slider::touchEnded(const Touch& touch) {
    Slider::touchCancelled(touch);
}

void Slider::touchCancelled(const Touch& touch) {
    if (grip_ && grip_->touch == touch.id()) {
        grip_.reset();
        setNeedsDisplay();
    }
}

double Slider::thumbDiameter() const {
    return std::clamp(std::round(bounds().height * kThumbShareOfHeight), kSmallestThumb, kLargestThumb);
}

double Slider::thumbTravel() const {
    return std::max(1.0, bounds().width - thumbDiameter());
}

}  // namespace nv::platform
