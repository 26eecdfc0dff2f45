#include "platform/application/pointer_router.h"

#include <QtGui/private/qguiapplication_p.h>

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "platform/application/application.h"
#include "platform/application/game_window.h"
#include "platform/core/run_loop.h"

namespace nv::platform {
namespace {

/// A notch of the wheel is 120 units of angle and scrolls 60 points.
constexpr double kPointsPerWheelUnit = 0.5;

Point toPoint(QPointF point) {
    return {point.x(), point.y()};
}

Window* overlayAt(Point location) {
    Window* window = Window::at(location);
    return window == &GameWindow::shared() ? nullptr : window;
}

bool isFromTouchScreen(const QPointerEvent& event) {
    return event.deviceType() == QInputDevice::DeviceType::TouchScreen;
}

/// A game that takes no touches gets mouse events that Qt makes from the finger. Qt judges those by what it remembers
/// of the mouse, so it must forget the real event: it drops a move to where the pointer is already, and counts clicks.
void hideFromQt(const QMouseEvent& event) {
    if (event.type() == QEvent::MouseMove) {
        QGuiApplicationPrivate::lastCursorPosition = event.points().front().globalLastPosition();
    } else if (event.type() != QEvent::MouseButtonRelease) {
        const bool isSecondClick = event.type() == QEvent::MouseButtonDblClick;
        QGuiApplicationPrivate::mousePressButton = isSecondClick ? Qt::LeftButton : Qt::NoButton;
    }
}

}  // namespace

bool PointerRouter::handles(QEvent::Type type) {
    switch (type) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

bool PointerRouter::route(const QWindow& mainWindow, const QWindow& receiver, const QPointerEvent& event) {
    const bool isOurs = GameWindow::shared().hasSent(event);
    const bool inMainWindow = &receiver == &mainWindow;
    if (event.type() == QEvent::TouchCancel) {
        recoverFromCancel(!isOurs && inMainWindow);
    }
    if (isOurs) {
        return false;
    }
    std::optional<bool> taken;
    runTurn([&] {
        taken = false;
        if (inMainWindow) {
            taken = routeInMainWindow(event);
        } else if (event.type() == QEvent::MouseButtonRelease &&
                   static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton) {
            // The press has opened a menu of the game's, which has grabbed the mouse.
            liftMouseFinger();
        }
    });
    if (!taken) {
        // exit() has begun since we were called, and no turn judges the event: as if it had begun before.
        return inMainWindow && isKeptAfterExit(event);
    }
    return *taken;
}

bool PointerRouter::isKeptAfterExit(const QPointerEvent& event) {
    if (event.type() == QEvent::Wheel) {
        return false;
    }
    if (event.isSinglePointEvent()) {
        if (isFromTouchScreen(event) || !fingers_.contains(kMouseFinger)) {
            return false;
        }
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() == Qt::LeftButton && mouse.type() == QEvent::MouseButtonRelease) {
            fingers_.erase(kMouseFinger);
        }
        return mouse.button() == Qt::LeftButton || mouse.type() == QEvent::MouseMove;
    }
    if (event.type() == QEvent::TouchCancel) {
        std::erase_if(fingers_, [&](const auto& finger) { return finger.first.first == event.device(); });
        return false;
    }
    const auto isKept = [&](const QEventPoint& point) { return fingers_.contains({event.device(), point.id()}); };
    if (std::ranges::none_of(event.points(), isKept)) {
        return false;
    }
    for (const QEventPoint& point : event.points()) {
        const FingerId id{event.device(), point.id()};
        if (point.state() == QEventPoint::Released) {
            fingers_.erase(id);
        } else {
            fingers_.try_emplace(id);
        }
    }
    return true;
}

bool PointerRouter::routeInMainWindow(const QPointerEvent& event) {
    if (event.type() == QEvent::Wheel) {
        return routeWheel(static_cast<const QWheelEvent&>(event));
    }
    if (event.isSinglePointEvent()) {
        return routeMouse(static_cast<const QMouseEvent&>(event));
    }
    return isFromTouchScreen(event) && routeTouch(static_cast<const QTouchEvent&>(event));
}

bool PointerRouter::routeTouch(const QTouchEvent& event) {
    for (const QEventPoint& point : event.points()) {
        const FingerId id{event.device(), point.id()};
        const Point location = toPoint(point.position());
        if (point.state() == QEventPoint::Pressed) {
            begin(id, location);
        } else {
            change(id, point.state() == QEventPoint::Released ? TouchPhase::Ended : TouchPhase::Moved, location);
        }
    }
    sendFingers();
    return true;
}

bool PointerRouter::routeMouse(const QMouseEvent& event) {
    if (isFromTouchScreen(event)) {
        return true;  // The system's copy of a touch that is a finger already.
    }
    const Point location = toPoint(event.position());
    mouseOnScreen_ = event.globalPosition();
    if (event.type() == QEvent::MouseMove) {
        if (!event.buttons().testFlag(Qt::LeftButton)) {
            liftMouseFinger();
        }
        if (!fingers_.contains(kMouseFinger)) {
            const bool gameIsDragging = event.buttons() & ~claimedButtons_;
            return !gameIsDragging && overlayAt(location);
        }
        if (location == fingers_.at(kMouseFinger)->location()) {
            return true;
        }
        change(kMouseFinger, TouchPhase::Moved, location);
    } else if (event.button() != Qt::LeftButton) {
        return routeOtherButton(event);
    } else if (event.type() == QEvent::MouseButtonPress) {
        begin(kMouseFinger, location);
    } else if (event.type() == QEvent::MouseButtonRelease) {
        if (!fingers_.contains(kMouseFinger)) {
            return false;  // Pressed in another of the game's windows.
        }
        change(kMouseFinger, TouchPhase::Ended, location);
    }
    hideFromQt(event);
    sendFingers();
    return true;
}

bool PointerRouter::routeOtherButton(const QMouseEvent& event) {
    if (event.type() == QEvent::MouseButtonPress) {
        claimedButtons_.setFlag(event.button(), overlayAt(toPoint(event.position())) != nullptr);
    }
    return claimedButtons_.testFlag(event.button());
}

bool PointerRouter::routeWheel(const QWheelEvent& event) {
    const Point location = toPoint(event.position());
    Window* overlay = overlayAt(location);
    if (overlay) {
        overlay->sendWheel(location, event.pixelDelta().isNull() ? toPoint(event.angleDelta()) * kPointsPerWheelUnit
                                                                 : toPoint(event.pixelDelta()));
    }
    return overlay != nullptr;
}

void PointerRouter::recoverFromCancel(bool ofFingers) {
    // Once it has delivered a cancellation, Qt drops the touches of every device until one of them starts afresh.
    const auto recover = [this, ofFingers] {
        runTurn([this, ofFingers] {
            QGuiApplicationPrivate::instance()->lastTouchType = QEvent::TouchEnd;
            if (ofFingers) {
                cancelFingers();
            }
        });
    };
    QMetaObject::invokeMethod(this, recover, Qt::QueuedConnection);
}

void PointerRouter::cancelFingers() {
    for (const auto& [id, finger] : fingers_) {
        change(id, TouchPhase::Cancelled, finger->location());
    }
    sendFingers();
}

void PointerRouter::cancelFingersOfHiddenWindow() {
    if (fingers_.contains(kMouseFinger)) {
        suspendedMouseFinger_ = mouseOnScreen_;
    }
    cancelFingers();
}

void PointerRouter::resumeMouseFinger(const QWindow& mainWindow) {
    const std::optional<QPointF> onScreen = std::exchange(suspendedMouseFinger_, std::nullopt);
    if (onScreen && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        begin(kMouseFinger, toPoint(mainWindow.mapFromGlobal(*onScreen)));
        sendFingers();
    }
}

void PointerRouter::begin(FingerId id, Point location) {
    if (id == kMouseFinger) {
        suspendedMouseFinger_.reset();
    }
    if (const auto unfinished = fingers_.find(id); unfinished != fingers_.end()) {
        change(id, TouchPhase::Ended, unfinished->second->location());
        sendFingers();
    }
    Window* window = overlayAt(location);
    if (!window) {
        window = &GameWindow::shared();
        window->makeKeyWindow();
    }
    fingers_[id] = std::make_shared<Touch>(*window, location);
}

void PointerRouter::change(FingerId id, TouchPhase phase, Point location) {
    const auto found = fingers_.find(id);
    if (found == fingers_.end()) {
        return;
    }
    Touch& finger = *found->second;
    if (phase != TouchPhase::Moved || location != finger.location()) {
        finger.setLocation(location);
        finger.setPhase(phase);
    }
}

void PointerRouter::liftMouseFinger() {
    suspendedMouseFinger_.reset();
    if (const auto found = fingers_.find(kMouseFinger); found != fingers_.end()) {
        change(kMouseFinger, TouchPhase::Ended, found->second->location());
        sendFingers();
    }
}

void PointerRouter::sendFingers() {
    TouchEvent event;
    bool changed = false;
    for (const auto& [id, finger] : fingers_) {
        event.touches.push_back(finger);
        changed = changed || finger->phase() != TouchPhase::Stationary;
    }
    if (!changed) {
        return;
    }
    std::erase_if(fingers_, [](const auto& entry) { return entry.second->isOver(); });
    Application::sendEvent(event);
    for (const auto& [id, finger] : fingers_) {
        finger->setPhase(TouchPhase::Stationary);
    }
}

}  // namespace nv::platform
