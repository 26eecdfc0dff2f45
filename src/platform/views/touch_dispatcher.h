#pragma once

#include <memory>
#include <vector>

#include "platform/views/window.h"

namespace nv::platform {

/// Turns events, which may repeat phases or leave touches out, into one begin and one end per touch for each
/// window. Internal to the platform layer.
class TouchDispatcher {
public:
    void dispatch(const TouchEvent& event);

private:
    struct LiveTouch {
        std::shared_ptr<Touch> touch;
        Point location;
        /// What its window is told next.
        TouchPhase news;
    };

    struct Delivery {
        Weak<Window> window;
        std::vector<Window::TouchChange> changes;
        /// Keeps the touches of the changes alive.
        std::vector<std::shared_ptr<Touch>> touches;
    };

    void noteChanges(const TouchEvent& event);
    /// Queues a delivery for each window that has news, and forgets the touches that are over.
    void queueNews();
    void queueDelivery(Window& window);
    void deliverQueued();

    std::vector<LiveTouch> live_;
    /// A view may dispatch an event from its handler; its window's share waits here until the handler has returned.
    /// The game's does not wait, since a touch may have sent the game into an event loop of its own.
    std::vector<Delivery> queue_;
    /// The last one made. Writing over it takes no allocation and no counting while the same touches are down.
    Delivery spare_;
};

}  // namespace nv::platform
