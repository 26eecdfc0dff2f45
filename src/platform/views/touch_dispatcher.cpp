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
    const auto alreadyQueued = std::ssize(queue_);
    const auto isServed = [&](const Window* window) {
        return std::any_of(queue_.begin() + alreadyQueued, queue_.end(),
                           [window](const Delivery& other) { return other.window.get() == window; });
    };
    for (const LiveTouch& live : live_) {
        Window* window = live.touch->window();
        if (window && live.news != TouchPhase::Stationary && !isServed(window)) {
            queueDelivery(*window);
        }
    }
    std::erase_if(live_, [](const LiveTouch& live) {
        return live.news == TouchPhase::Ended || live.news == TouchPhase::Cancelled;
    });
}

void TouchDispatcher::queueDelivery(Window& window) {
    Delivery& delivery = queue_.emplace_back(std::move(spare_));
    delivery.window = &window;
    delivery.touches.resize(live_.size());
    delivery.changes.clear();
    for (const LiveTouch& live : live_) {
        if (live.touch->window() == &window) {
            delivery.touches[delivery.changes.size()] = live.touch;
            delivery.changes.push_back({live.touch.get(), live.news});
        }
    }
    delivery.touches.resize(delivery.changes.size());
}

void TouchDispatcher::deliverQueued() {
    const auto isDue = [](const Delivery& delivery) { return !delivery.window || !delivery.window->isRouting_; };
    for (auto next = std::ranges::find_if(queue_, isDue); next != queue_.end();
         next = std::ranges::find_if(queue_, isDue)) {
        Delivery delivery = std::move(*next);
        queue_.erase(next);
        if (Window* window = delivery.window.get()) {
            const std::shared_ptr<View> keptAlive = window->weak_from_this().lock();
            runTurn([&] { window->deliver(delivery.changes); });
        }
        if (std::ranges::none_of(delivery.touches, &Touch::isOver)) {
            spare_ = std::move(delivery);
        }
    }
}

}  // namespace nv::platform
