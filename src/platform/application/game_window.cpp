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
    // Never destroyed: whoever has found the game's window keeps it.
    static SharedInstance<GameWindow> window;
    return window.get();
}

void GameWindow::standFor(QWindow& window) {
    device_ = touchScreen();
    window_ = &window;
    setHidden(false);
    makeKeyWindow();
}

void GameWindow::deliver(const std::vector<TouchChange>& changes) {
    if (!window_ || !device_) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();

    // Qt can only cancel all touches of a device. While others go on, a cancelled touch is lifted instead.
    if (std::ranges::all_of(changes, [](const TouchChange& change) { return change.phase == TouchPhase::Cancelled; })) {
        Qpa::handleTouchCancelEvent<Qpa::AsynchronousDelivery>(window_, device_, modifiers);
        return;
    }

    const QPointF origin = QHighDpi::toNativePixels(window_->mapToGlobal(QPointF()), window_.data());
    const double scale = QHighDpiScaling::factor(window_.data());
    points_.resize(std::ssize(changes));
    Qpa::TouchPoint* next = points_.data();
    for (const auto& [touch, phase] : changes) {
        // The fields that are not set here keep their defaults from frame to frame.
        Qpa::TouchPoint& point = *next++;
        point.id = touch->id();
        point.state = stateOf(phase);
        point.pressure = point.state == QEventPoint::Released ? 0 : 1;
        point.area.moveTo(origin + QPointF(touch->location().x, touch->location().y) * scale);
    }
    const auto isMovement = [](const TouchChange& change) {
        return change.phase == TouchPhase::Moved || change.phase == TouchPhase::Stationary;
    };
    if (std::ranges::all_of(changes, isMovement) && Qpa::windowSystemEventsQueued() == 0) {
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(window_, device_, points_, modifiers);
    } else {
        Qpa::handleTouchEvent<Qpa::AsynchronousDelivery>(window_, device_, points_, modifiers);
    }
}

}  // namespace nv::platform
