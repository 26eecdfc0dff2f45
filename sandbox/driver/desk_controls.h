#pragma once

#include <QObject>
#include <QPoint>
#include <set>

#include "driver/virtual_controller.h"
#include "platform/core/run_loop.h"

class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace nv::sandbox {

/// Plays the virtual controller from the desk's keyboard and mouse, as keyLegend tells the player. While a text
/// field or a page has the focus, the keys are text.
class DeskControls : public QObject {
public:
    DeskControls(VirtualController& controller, ControllerKind kind);

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool takeKey(const QKeyEvent& event, QWindow& window);
    bool setGamepadKey(int key, bool pressed);
    bool takeMouse(const QEvent& event, QWindow& window);
    void setKey(int id, bool pressed);
    void setMouseCaptured(bool captured, QWindow& window);
    void releaseEverything(QWindow& window);
    void reportMouse();

    VirtualController& controller_;
    ControllerKind kind_;
    /// The keys that push a stick and are down.
    std::set<int> stickKeys_;
    bool mouseCaptured_ = false;
    QPoint lastMouse_;
    /// Since the last report.
    QPoint movement_;
    bool wasMoving_ = false;
    platform::Timer mouseTimer_;
    platform::Timer wheelTimer_;
};

}  // namespace nv::sandbox
