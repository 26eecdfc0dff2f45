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
    // The product keeps it to the end: whoever has found the game's window keeps it.
    static SharedInstance<GameWindow> window;
    return window.get();
}

GameWindow::GameWindow() {
    pressed_.reserve(kMaximumTouches);
    formerlyPressed_.reserve(kMaximumTouches);
}

void GameWindow::standFor(QWindow& window) {
    device_ = touchScreen();
    if (window_ != &window) {
        formerlyPressed_.insert(formerlyPressed_.end(), pressed_.begin(), pressed_.end());
        pressed_.clear();
    }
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
        pressed_.clear();
        formerlyPressed_.clear();
        return;
    }

    const QPointF origin = QHighDpi::toNativePixels(window_->mapToGlobal(QPointF()), window_.data());
    const double scale = QHighDpiScaling::factor(window_.data());
    points_.resize(std::ssize(changes));
    Qpa::TouchPoint* next = points_.data();
    bool isMovement = true;
    for (const auto& [touch, phase] : changes) {
        QEventPoint::State state = stateOf(phase);
        if (const auto former = std::ranges::find(formerlyPressed_, touch->id()); former != formerlyPressed_.end()) {
            // Held in a window that the game has since replaced. Qt would send every touch of ours to that one, so
            // this window is told of it as of a new touch, and never of its end alone.
            formerlyPressed_.erase(former);
            if (state == QEventPoint::Released) {
                continue;
            }
            state = QEventPoint::Pressed;
        }
        if (state == QEventPoint::Pressed) {
            pressed_.push_back(touch->id());
        } else if (state == QEventPoint::Released) {
            std::erase(pressed_, touch->id());
        }
        isMovement &= state == QEventPoint::Updated || state == QEventPoint::Stationary;

        // The fields that are not set here keep their defaults from frame to frame.
        Qpa::TouchPoint& point = *next++;
        point.id = touch->id();
        point.state = state;
        point.pressure = state == QEventPoint::Released ? 0 : 1;
        point.area.moveTo(origin + QPointF(touch->location().x, touch->location().y) * scale);
    }
    points_.resize(next - points_.data());
    if (points_.empty()) {
        return;
    }
    if (isMovement && Qpa::windowSystemEventsQueued() == 0) {
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(window_, device_, points_, modifiers);
    } else {
        Qpa::handleTouchEvent<Qpa::AsynchronousDelivery>(window_, device_, points_, modifiers);
    }
}

}  // namespace nv::platform
