#include "platform/views/touch_router.h"

#include <algorithm>
#include <cmath>

namespace nv::platform {
namespace {

/// How far a finger moves before it pans.
constexpr double kPanThreshold = 8;
/// How far a finger that pans nothing may stray and still tap.
constexpr double kTapTolerance = 20;

}  // namespace

void TouchRouter::route(const Touch& touch, TouchPhase phase) {
    if (phase == TouchPhase::Began) {
        begin(touch);
        return;
    }
    const auto found = tracks_.find(touch.id());
    if (found == tracks_.end()) {
        return;
    }
    if (phase != TouchPhase::Cancelled && touch.location() != found->second.last) {
        move(touch, found->second);
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        finish(touch, tracks_.extract(found).mapped(), phase == TouchPhase::Cancelled);
    }
}

void TouchRouter::begin(const Touch& touch) {
    bool isAbsorbed = false;
    for (View* view = touch.view(); view; view = view->superview()) {
        isAbsorbed |= view->absorbsTouchDown();
    }
    View* receiver = isAbsorbed ? nullptr : touch.view();
    tracks_[touch.id()] = {
        .start = touch.location(), .last = touch.location(), .receiver = receiver, .mayTap = !isAbsorbed};
    if (receiver) {
        receiver->touchBegan(touch);
    }
}

void TouchRouter::move(const Touch& touch, Track& track) {
    const Point location = touch.location();
    const Point translation = location - track.start;
    const Point delta = location - std::exchange(track.last, location);
    if (track.panner) {
        track.panner->handlePanGesture({PanState::Changed, location, translation, delta});
        return;
    }
    if (track.receiver) {
        track.receiver->touchMoved(touch);
    }
    const double distance = std::hypot(translation.x, translation.y);
    track.mayTap &= distance <= kTapTolerance;
    View* panner = track.mayPan && distance >= kPanThreshold ? findPanner(touch.view(), translation) : nullptr;
    if (!panner) {
        return;
    }
    track.panner = panner;
    track.mayTap = track.mayPan = false;
    if (const Weak<View> receiver = std::exchange(track.receiver, {})) {
        receiver->touchCancelled(touch);
    }
    panner->handlePanGesture({PanState::Began, location, translation, translation});
}

void TouchRouter::finish(const Touch& touch, const Track& track, bool cancelled) {
    if (track.panner) {
        const PanState state = cancelled ? PanState::Cancelled : PanState::Ended;
        track.panner->handlePanGesture({state, track.last, track.last - track.start, {}});
        return;
    }
    const Weak<View> tapper = track.mayTap && !cancelled ? findTapper(touch.view(), track.start) : nullptr;
    if (track.receiver && (cancelled || tapper)) {
        track.receiver->touchCancelled(touch);
    } else if (track.receiver) {
        track.receiver->touchEnded(touch);
    }
    if (tapper) {
        tapper->handleTapGesture(tapper->fromWindow(track.start));
    }
}

View* TouchRouter::findPanner(View* view, Point translation) const {
    if (!view || !view->isShown() || view->keepsDrag()) {
        return nullptr;
    }
    while (view && !view->acceptsPanGesture(translation)) {
        view = view->superview();
    }
    const bool isTaken =
        std::ranges::any_of(tracks_, [view](const auto& other) { return other.second.panner.get() == view; });
    return isTaken ? nullptr : view;
}

View* TouchRouter::findTapper(View* view, Point location) {
    if (!view || !view->isShown()) {
        return nullptr;
    }
    while (view && !view->acceptsTapGesture(view->fromWindow(location))) {
        view = view->isControl() ? nullptr : view->superview();
    }
    return view;
}

}  // namespace nv::platform
