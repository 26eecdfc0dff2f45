#include "hub/touches/touch_table.h"

#include <algorithm>

#include "platform/application/application.h"

namespace nv {

using platform::Application;
using platform::Touch;
using platform::TouchEvent;
using platform::TouchPhase;

TouchTable::TouchTable(TouchMarkers& markers)
    : markers_(markers),
      hook_(kHookSendEventNotification.observe([this](const TouchEvent& event) { onTouchNotification(event); })) {}

void TouchTable::swizzleSendEvent() {
    Application::replaceEventDispatch([](const TouchEvent& event) { kHookSendEventNotification.post(event); });
}

void TouchTable::begin(int slot, platform::Window& window, Point location) {
    end(slot);
    const bool waiting = std::ranges::find(touchPoints_, slot, &Entry::slot) != touchPoints_.end();
    touchPoints_.push_back({.touch = std::make_shared<Touch>(window, location), .slot = slot, .waiting = waiting});
    markers_.attach(*touchPoints_.back().touch);
}

void TouchTable::move(int slot, Point location) {
    if (Touch* touch = heldBy(slot)) {
        touch->setLocation(location);
        markers_.updatePosition(*touch);
    }
}

void TouchTable::end(int slot) {
    if (Touch* touch = heldBy(slot)) {
        lift(*touch);
    }
}

void TouchTable::clearTouchList() {
    for (const Entry& entry : touchPoints_) {
        if (entry.slot) {
            lift(*entry.touch);
        }
    }
}

void TouchTable::onExecuteTouchEvent() {
    do {
        sendTouchEvent();
    } while (advancePhases());
}

void TouchTable::onTouchNotification(const TouchEvent& event) {
    for (const std::shared_ptr<Touch>& touch : event.touches) {
        // Whatever its phase: the finger may have been down since before the hook.
        if (std::ranges::find(touchPoints_, touch, &Entry::touch) == touchPoints_.end()) {
            touchPoints_.push_back({.touch = touch});
            markers_.attach(*touch);
        }
        if (touch->isOver()) {
            markers_.detach(*touch);
        } else {
            markers_.updatePosition(*touch);
        }
    }
    sendTouchEvent();
}

void TouchTable::sendTouchEvent() {
    if (touchPoints_.empty()) {
        return;
    }
    TouchEvent event = std::move(lastEvent_);
    event.touches.resize(touchPoints_.size());
    auto next = event.touches.begin();
    for (Entry& entry : touchPoints_) {
        if (!entry.waiting) {
            entry.sentPhase = entry.touch->phase();
            *next++ = entry.touch;
        }
    }
    event.touches.erase(next, event.touches.end());
    Application::sendEventOriginal(event);
    if (std::ranges::none_of(event.touches, &Touch::isOver)) {
        lastEvent_ = std::move(event);
    }
}

bool TouchTable::advancePhases() {
    std::erase_if(touchPoints_, [](const Entry& entry) {
        return entry.sentPhase == TouchPhase::Ended || entry.sentPhase == TouchPhase::Cancelled;
    });
    bool sendAgain = false;
    for (Entry& entry : touchPoints_) {
        if (entry.waiting) {
            entry.waiting = &*std::ranges::find(touchPoints_, entry.slot, &Entry::slot) != &entry;
            sendAgain = true;
        } else if (entry.sentPhase && entry.touch->phase() == TouchPhase::Began) {
            entry.touch->setPhase(TouchPhase::Moved);
        }
    }
    return sendAgain;
}

void TouchTable::lift(Touch& touch) {
    touch.setPhase(TouchPhase::Ended);
    markers_.detach(touch);
}

Touch* TouchTable::heldBy(int slot) const {
    const auto found = std::ranges::find_if(
        touchPoints_, [slot](const Entry& entry) { return entry.slot == slot && !entry.touch->isOver(); });
    return found == touchPoints_.end() ? nullptr : found->touch.get();
}

}  // namespace nv
