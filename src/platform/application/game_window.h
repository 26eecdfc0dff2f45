#pragma once

#include <qpa/qwindowsysteminterface.h>

#include <QPointer>
#include <QPointerEvent>
#include <QPointingDevice>
#include <QWindow>
#include <vector>

#include "platform/views/window.h"

namespace nv::platform {

/// Stands for the game's main window among ours, and passes its touches on as those of a Qt touch screen.
/// Internal to the platform layer.
///
/// Presses and releases go through Qt's queue like any device's: a game may answer one with a modal dialog, whose event
/// loop should not run inside our tick. Movements, which come with every frame, take the short way when they can.
class GameWindow : public Window {
public:
    /// There is one for the life of the process, also when the game replaces its main window.
    static GameWindow& shared();

    GameWindow();

    /// When the game has replaced its main window, each touch of ours that is down ends in the old window and begins in
    /// the new one where it is now.
    void standFor(QWindow& window);

    /// Whether the event is one of our touches, or a mouse event that Qt has made from one.
    bool hasSent(const QPointerEvent& event) const { return event.device() == device_; }

    std::string className() const override { return "Window"; }

private:
    /// One of our touches that is down, where it was last.
    struct HeldTouch {
        int id;
        Point location;
    };

    void deliver(const std::vector<TouchChange>& changes) override;
    void hold(int id, QEventPoint::State state, Point location);
    void moveHeldTouchesTo(QWindow& window);
    static void setPoint(QWindowSystemInterface::TouchPoint& point, int id, QEventPoint::State state, QPointF position);
    void send(bool isMovement);
    void cancelInWindow();

    QPointer<QWindow> window_;
    QPointer<QPointingDevice> device_;
    /// Kept from frame to frame, so that a busy frame allocates nothing.
    QList<QWindowSystemInterface::TouchPoint> points_;
    /// Also while the game has no main window: a new one gets them.
    std::vector<HeldTouch> held_;
};

}  // namespace nv::platform
