#pragma once

#include <memory>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"

namespace nv::platform {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger, real or synthesized, from its begin to its end.
class Touch {
public:
    /// Begins at a point of the window, on the view that the window's hit test finds there.
    Touch(Window& window, Point location);

    /// Unique in the process.
    int id() const { return id_; }
    Window* window() const;
    View* view() const;

    /// In the window's coordinates.
    Point location() const { return location_; }
    void setLocation(Point location) { location_ = location; }

    TouchPhase phase() const { return phase_; }
    void setPhase(TouchPhase phase) { phase_ = phase; }
    bool isOver() const { return phase_ == TouchPhase::Ended || phase_ == TouchPhase::Cancelled; }

private:
    friend class TouchDispatcher;

    int id_;
    Weak<Window> window_;
    Weak<View> view_;
    Point location_;
    TouchPhase phase_ = TouchPhase::Began;
    bool wasDispatched_ = false;
};

/// Every touch that is down, or has just ended.
struct TouchEvent {
    std::vector<std::shared_ptr<Touch>> touches;
};

}  // namespace nv::platform
