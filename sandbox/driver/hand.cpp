#include "driver/hand.h"

#include <QtGui/private/qeventpoint_p.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTouchEvent>

#include "common/failure.h"
#include "driver/game.h"

namespace nv::sandbox {
namespace {

constexpr qint64 kDeviceId = 0x53424F58;
constexpr int kFingers = 10;

int keyOf(char32_t character) {
    switch (character) {
        case U'\n':
            return Qt::Key_Return;
        case U'\b':
            return Qt::Key_Backspace;
        default:
            return static_cast<int>(QChar::toUpper(character));
    }
}

}  // namespace

Hand::Hand()
    : screen_(QStringLiteral("Sandbox fingers"), kDeviceId, QInputDevice::DeviceType::TouchScreen,
              QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, kFingers, 0) {}

void Hand::down(const std::string& finger, platform::Point location) {
    const auto [entry, isNew] = fingers_.try_emplace(finger, Finger{++lastId_, location});
    if (!isNew) {
        throw badInput("finger " + finger + " is already down");
    }
    send(entry->second, QEventPoint::Pressed);
}

void Hand::move(const std::string& finger, platform::Point location) {
    Finger& moving = fingerNamed(finger);
    moving.location = location;
    send(moving, QEventPoint::Updated);
}

void Hand::up(const std::string& finger) {
    send(fingerNamed(finger), QEventPoint::Released);
    fingers_.erase(finger);
}

void Hand::type(const std::string& text) {
    for (const char32_t character : QString::fromStdString(text).toStdU32String()) {
        const char32_t typed = character == U'\n' ? U'\r' : character;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, keyOf(character), Qt::NoModifier, QString::fromUcs4(&typed, 1));
            QCoreApplication::sendEvent(&gameWindow(), &event);
        }
    }
}

Hand::Finger& Hand::fingerNamed(const std::string& name) {
    const auto found = fingers_.find(name);
    if (found == fingers_.end()) {
        throw badInput("finger " + name + " is not down");
    }
    return found->second;
}

void Hand::send(const Finger& changed, QEventPoint::State state) {
    // Sent to the window directly: the window system's detour through screen coordinates would round the location.
    QWindow& window = gameWindow();
    const QPointF location(changed.location.x, changed.location.y);
    QEventPoint point(changed.id, state, location, window.mapToGlobal(location));
    QMutableEventPoint::setPosition(point, location);

    QEvent::Type type = QEvent::TouchUpdate;
    if (fingers_.size() == 1 && state != QEventPoint::Updated) {
        type = state == QEventPoint::Pressed ? QEvent::TouchBegin : QEvent::TouchEnd;
    }
    QTouchEvent event(type, &screen_, Qt::NoModifier, {point});
    QCoreApplication::sendEvent(&window, &event);
}

}  // namespace nv::sandbox
