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

    void standFor(QWindow& window);

    /// Whether the event is one of our touches, or a mouse event that Qt has made from one.
    bool hasSent(const QPointerEvent& event) const { return event.device() == device_; }

    std::string className() const override { return "Window"; }

private:
    void deliver(const std::vector<TouchChange>& changes) override;

    QPointer<QWindow> window_;
    QPointer<QPointingDevice> device_;
    /// Kept from frame to frame, so that a busy frame allocates nothing.
    QList<QWindowSystemInterface::TouchPoint> points_;
    /// The ids of our touches that are down in the window, and of those that were down in the windows that it replaced.
    std::vector<int> pressed_;
    std::vector<int> formerlyPressed_;
};

}  // namespace nv::platform
