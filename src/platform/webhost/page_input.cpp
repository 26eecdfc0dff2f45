#include "platform/webhost/page_input.h"

#include <private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QThread>

#include "platform/webhost/page_camera.h"

namespace nv::platform {
namespace {

using Synchronous = QWindowSystemInterface::SynchronousDelivery;

/// The engine flings a page unless the finger has been still for longer than 80 ms.
constexpr unsigned long kRestMilliseconds = 100;
/// The engine scrolls by the wheel's angle: 60 points for a notch of 120.
constexpr double kAnglePerPoint = 2;

void sendToFocus(QEvent&& event) {
    if (QObject* focus = QApplication::focusObject()) {
        QApplication::sendEvent(focus, &event);
    }
}

}  // namespace

PageInput::PageInput(QWidget& page)
    : page_(page),
      screen_("overlay", 1, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
              QInputDevice::Capability::Position, 1, 0) {
    QWindowSystemInterface::registerInputDevice(&screen_);
}

void PageInput::play(const PageMessage& message) {
    using enum PageMessageType;
    switch (message.type) {
        case FingerDown:
            press(message.get<QPointF>(0));
            break;
        case FingerMove:
            hasMoved_ = true;
            touch(QEventPoint::Updated, message.get<QPointF>(0));
            break;
        case FingerUp:
            lift(message.get<QPointF>(0), message.get<bool>(1));
            break;
        case FingerCancel:
            QWindowSystemInterface::handleTouchCancelEvent<Synchronous>(touched_, &screen_);
            break;
        case Wheel:
            turnWheel(message.get<QPointF>(0), message.get<QPointF>(1));
            break;
        case Key:
            sendToFocus(QKeyEvent(static_cast<QEvent::Type>(message.get<int>(0)), message.get<int>(1),
                                  Qt::KeyboardModifiers::fromInt(message.get<int>(2)), message.get<QString>(3)));
            break;
        case InputText: {
            QInputMethodEvent event(message.get<QString>(1), {});
            event.setCommitString(message.get<QString>(0));
            sendToFocus(std::move(event));
            break;
        }
        default:
            break;
    }
}

void PageInput::press(QPointF position) {
    touched_ = windowAt(position);
    hasMoved_ = false;
    if (QWidget* list = QApplication::activePopupWidget(); list && list->windowHandle() != touched_) {
        list->close();
        touched_ = nullptr;
    } else if (!QApplication::activeModalWidget() && !page_.isActiveWindow()) {
        // There is no window manager to give the page its keyboard back after a dialog.
        page_.activateWindow();
    }
    touch(QEventPoint::Pressed, position);
}

void PageInput::lift(QPointF position, bool hasRested) {
    // Messages may arrive in a burst, and the engine goes by the time at which it gets them.
    if (hasMoved_ && hasRested) {
        QThread::msleep(kRestMilliseconds);
    }
    touch(QEventPoint::Released, position);
}

void PageInput::touch(QEventPoint::State state, QPointF position) {
    if (!touched_) {
        return;
    }
    QWindowSystemInterface::TouchPoint point;
    point.state = state;
    point.pressure = state == QEventPoint::Released ? 0 : 1;
    point.area = {QHighDpi::toNativeGlobalPosition(page_.mapToGlobal(position), touched_.data()), QSizeF()};
    QWindowSystemInterface::handleTouchEvent<Synchronous>(touched_, &screen_, {point});
}

void PageInput::turnWheel(QPointF position, QPointF delta) {
    QWindow* window = windowAt(position);
    const QPointF global = page_.mapToGlobal(position);
    QWheelEvent event(window->mapFromGlobal(global), global, {}, (delta * kAnglePerPoint).toPoint(), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
}

QWindow* PageInput::windowAt(QPointF position) const {
    const QWidget* topmost = &page_;
    for (const QWidget* window : windowsOf(page_)) {
        if (window->geometry().contains(page_.mapToGlobal(position.toPoint()))) {
            topmost = window;
        }
    }
    return topmost->windowHandle();
}

}  // namespace nv::platform
