#include "platform/application/game_window.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <QGuiApplication>
#include <algorithm>

#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

using Qpa = QWindowSystemInterface;

/// Far from the ids that a window system gives to real devices.
constexpr qint64 kDeviceId = 0x4E564B4D;
/// Ten of a controller's touches and as many fingers.
constexpr int kMaximumTouches = 20;

QEventPoint::State stateOf(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return QEventPoint::Pressed;
        case TouchPhase::Moved:
            return QEventPoint::Updated;
        case TouchPhase::Stationary:
            return QEventPoint::Stationary;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            break;
    }
    return QEventPoint::Released;
}

/// Where the points of a window lie on the screen, in the native pixels that Qt expects of a touch screen.
class ScreenPlacement {
public:
    explicit ScreenPlacement(QWindow& window)
        : origin_(QHighDpi::toNativePixels(window.mapToGlobal(QPointF()), &window)),
          scale_(QHighDpiScaling::factor(&window)) {}

    QPointF operator()(Point location) const { return origin_ + QPointF(location.x, location.y) * scale_; }

private:
    QPointF origin_;
    double scale_;
};

/// Made once and kept for as long as the application, like any device that Qt knows of: events on their way may name
/// it.
QPointingDevice* touchScreen() {
    static QPointer<QPointingDevice> device;
    if (!device) {
        device = new QPointingDevice(QStringLiteral("NVKeymappingHelper touch screen"), kDeviceId,
                                     QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                                     QInputDevice::Capability::Position, kMaximumTouches, 0, {}, {}, qGuiApp);
        Qpa::registerInputDevice(device);
    }
    return device;
}

}  // namespace

GameWindow& GameWindow::shared() {
    // The product keeps it to the end: whoever has found the game's window keeps it.
    static SharedInstance<GameWindow> window;
    return window.get();
}

GameWindow::GameWindow() {
    held_.reserve(kMaximumTouches);
}

void GameWindow::standFor(QWindow& window) {
    device_ = touchScreen();
    if (window_ != &window) {
        moveHeldTouchesTo(window);
    }
    setHidden(false);
    makeKeyWindow();
}

void GameWindow::moveHeldTouchesTo(QWindow& window) {
    // Qt sends each touch to the window where it began, and a window that the game no longer shows would keep it down
    // for good. A window that is gone has nothing left to end.
    if (window_ && !held_.empty()) {
        cancelInWindow();
    }
    window_ = &window;
    const ScreenPlacement placement(window);
    points_.resize(std::ssize(held_));
    Qpa::TouchPoint* next = points_.data();
    for (const HeldTouch& held : held_) {
        setPoint(*next++, held.id, QEventPoint::Pressed, placement(held.location));
    }
    send(false);
}

void GameWindow::deliver(const std::vector<TouchChange>& changes) {
    for (const auto& [touch, phase] : changes) {
        hold(touch->id(), stateOf(phase), touch->location());
    }
    if (!window_ || !device_) {
        return;
    }

    // Qt can only cancel all touches of a device. While others go on, a cancelled touch is lifted instead.
    if (std::ranges::all_of(changes, [](const TouchChange& change) { return change.phase == TouchPhase::Cancelled; })) {
        cancelInWindow();
        return;
    }

    const ScreenPlacement placement(*window_);
    points_.resize(std::ssize(changes));
    Qpa::TouchPoint* next = points_.data();
    bool isMovement = true;
    for (const auto& [touch, phase] : changes) {
        const QEventPoint::State state = stateOf(phase);
        isMovement &= state == QEventPoint::Updated || state == QEventPoint::Stationary;
        setPoint(*next++, touch->id(), state, placement(touch->location()));
    }
    send(isMovement);
}

void GameWindow::hold(int id, QEventPoint::State state, Point location) {
    const auto held = std::ranges::find(held_, id, &HeldTouch::id);
    if (state == QEventPoint::Released) {
        if (held != held_.end()) {
            held_.erase(held);
        }
    } else if (held != held_.end()) {
        held->location = location;
    } else {
        held_.push_back({id, location});
    }
}

void GameWindow::setPoint(Qpa::TouchPoint& point, int id, QEventPoint::State state, QPointF position) {
    // The list is kept from frame to frame, and the fields that are not set here keep their defaults.
    point.id = id;
    point.state = state;
    point.pressure = state == QEventPoint::Released ? 0 : 1;
    point.area.moveTo(position);
}

void GameWindow::send(bool isMovement) {
    if (points_.empty()) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (isMovement && Qpa::windowSystemEventsQueued() == 0) {
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(window_, device_, points_, modifiers);
    } else {
        Qpa::handleTouchEvent<Qpa::AsynchronousDelivery>(window_, device_, points_, modifiers);
    }
}

void GameWindow::cancelInWindow() {
    Qpa::handleTouchCancelEvent<Qpa::AsynchronousDelivery>(window_, device_, QGuiApplication::keyboardModifiers());
}

}  // namespace nv::platform
