#pragma once

#include <memory>
#include <vector>

#include "platform/views/touch.h"
#include "platform/views/view.h"

namespace nv::platform {

class TouchRouter;

/// The root of a view hierarchy, as large as the screen. It starts hidden.
class Window : public View {
public:
    static constexpr double kNormalLevel = 0;
    static constexpr double kStatusBarLevel = 1000;

    explicit Window(double level = kNormalLevel);
    ~Window() override;

    /// Every window, hidden ones included, from the lowest level to the highest.
    static std::vector<Window*> all();

    /// The topmost visible window that takes a touch at the point.
    static Window* at(Point point);

    /// Hands each window its touches of the event. The same phase may be sent again: a receiver still gets one begin
    /// and one end per touch, and a touch that has dropped out of the event is ended.
    static void dispatch(const TouchEvent& event);

    /// Offers a turn of the wheel to the view at the point, then to its ancestors. A positive delta, in points, moves
    /// the content right or down.
    void sendWheel(Point location, Point delta);

    double level() const { return level_; }

    /// The window that gets the keyboard.
    static Window* keyWindow();
    bool isKeyWindow() const;
    /// Does nothing unless canBecomeKeyWindow agrees. Focusing a view makes its window key.
    void makeKeyWindow();
    virtual bool canBecomeKeyWindow() const;

protected:
    /// A touch of this window with what is new about it since the previous dispatch.
    struct TouchChange {
        const Touch* touch;
        TouchPhase phase;
    };

    /// Called with all of the window's touches when at least one has changed. Routes them to views and recognizers;
    /// the window that stands for the game passes them on instead.
    virtual void deliver(const std::vector<TouchChange>& changes);

private:
    friend class Keyboard;
    friend class TouchDispatcher;

    void becomeKey();

    double level_;
    std::unique_ptr<TouchRouter> router_;
    bool isRouting_ = false;
};

}  // namespace nv::platform
