#pragma once

#include <map>

#include "platform/views/touch.h"
#include "platform/views/view.h"

namespace nv::platform {

/// Decides, for each touch of one window, whether it is its view's own, a tap or a pan. Internal to the platform layer.
class TouchRouter {
public:
    void route(const Touch& touch, TouchPhase phase);

private:
    struct Track {
        Point start;
        Point last;
        /// Gets the touch's phases, until a gesture takes it over.
        Weak<View> receiver;
        Weak<View> panner;
        bool mayTap = true;
        bool mayPan = true;
    };

    void begin(const Touch& touch);
    void move(const Touch& touch, Track& track);
    static void finish(const Touch& touch, const Track& track, bool cancelled);
    View* findPanner(View* view, Point translation) const;
    static View* findTapper(View* view, Point location);

    std::map<int, Track> tracks_;
};

}  // namespace nv::platform
