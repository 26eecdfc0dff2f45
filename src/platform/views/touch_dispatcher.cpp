#include "platform/views/touch_dispatcher.h"

#include <algorithm>

#include "platform/core/run_loop.h"

namespace nv::platform {

void TouchDispatcher::dispatch(const TouchEvent& event) {
    noteChanges(event);
    bool hasEndedAtOnce = false;
    for (const std::shared_ptr<Touch>& touch : event.touches) {
        if (touch && !std::exchange(touch->wasDispatched_, true)) {
            live_.push_back({touch, touch->location(), TouchPhase::Began});
            hasEndedAtOnce |= touch->isOver();
        }
    }
    queueNews();
    if (hasEndedAtOnce) {
        noteChanges(event);
        queueNews();
    }
    runTurn([this] { deliverQueued(); });
}

void TouchDispatcher::noteChanges(const TouchEvent& event) {
    for (LiveTouch& live : live_) {
        const bool hasMoved = std::exchange(live.location, live.touch->location()) != live.touch->location();
        if (live.touch->isOver()) {
            live.news = live.touch->phase();
        } else if (std::ranges::find(event.touches, live.touch) == event.touches.end()) {
            live.news = TouchPhase::Ended;
        } else {
            live.news = hasMoved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    }
}

void TouchDispatcher::queueNews() {
    std::vector<const Window*> served;
    for (const LiveTouch& live : live_) {
        Window* window = live.touch->window();
        if (window && live.news != TouchPhase::Stationary && std::ranges::find(served, window) == served.end()) {
            served.push_back(window);
            std::vector<LiveTouch>& touches = queue_.emplace_back(Delivery{window}).touches;
            touches.reserve(live_.size());
            std::ranges::copy_if(live_, std::back_inserter(touches),
                                 [window](const LiveTouch& other) { return other.touch->window() == window; });
        }
    }
    std::erase_if(live_, [](const LiveTouch& live) {
        return live.news == TouchPhase::Ended || live.news == TouchPhase::Cancelled;
    });
}

void TouchDispatcher::deliverQueued() {
    const auto isDue = [](const Delivery& delivery) { return !delivery.window || !delivery.window->isRouting_; };
    for (auto next = std::ranges::find_if(queue_, isDue); next != queue_.end();
         next = std::ranges::find_if(queue_, isDue)) {
        const Delivery delivery = std::move(*next);
        queue_.erase(next);
        std::vector<Window::TouchChange> changes;
        changes.reserve(delivery.touches.size());
        for (const LiveTouch& live : delivery.touches) {
            changes.push_back({live.touch.get(), live.news});
        }
        if (Window* window = delivery.window.get()) {
            const std::shared_ptr<View> keptAlive = window->weak_from_this().lock();
            runTurn([&] { window->deliver(changes); });
        }
    }
}

}  // namespace nv::platform
