#include "platform/application/keyboard_router.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QWindow>

#include "platform/core/run_loop.h"
#include "platform/views/keyboard.h"

namespace nv::platform {
namespace {

void updateInputMethod() {
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

/// The input method takes rectangles in the coordinates of the game's focused item, which is where it believes we are.
void answer(QInputMethodQueryEvent& event) {
    const QTransform toItem = QGuiApplication::inputMethod()->inputItemTransform().inverted();
    for (unsigned bit = 1; bit != 0; bit <<= 1U) {
        if (!(event.queries().toInt() & bit)) {
            continue;
        }
        const auto query = static_cast<Qt::InputMethodQuery>(bit);
        const QVariant value = Keyboard::query(query);
        const bool isRectangle = value.typeId() == QMetaType::QRectF || value.typeId() == QMetaType::QRect;
        event.setValue(query, isRectangle ? toItem.mapRect(value.toRectF()) : value);
    }
}

/// The key's meaning can change with a modifier while it is down; its scan code cannot.
quint32 identityOf(const QKeyEvent& event) {
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key());
}

}  // namespace

KeyboardRouter::KeyboardRouter()
    : focusObservation_(kKeyboardFocusDidChange.observe([] {
          QGuiApplication::inputMethod()->reset();
          updateInputMethod();
      })),
      textObservation_(kTextInputDidChange.observe(updateInputMethod)) {}

bool KeyboardRouter::handles(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
           type == QEvent::InputMethod || type == QEvent::InputMethodQuery;
}

bool KeyboardRouter::route(const QWindow& mainWindow, const QObject& receiver, QEvent& event) {
    const bool hasFocus = Keyboard::focusedView() != nullptr;
    bool taken = false;
    switch (event.type()) {
        case QEvent::ShortcutOverride:
            return hasFocus && &receiver == &mainWindow;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (&receiver == &mainWindow) {
                runTurn([&] { taken = routeKey(static_cast<QKeyEvent&>(event)); });
            }
            return taken;
        default:
            break;
    }
    if (!hasFocus || (&receiver != &mainWindow && &receiver != mainWindow.focusObject())) {
        return false;
    }
    runTurn([&] {
        if (event.type() == QEvent::InputMethod) {
            Keyboard::send(static_cast<QInputMethodEvent&>(event));
        } else {
            answer(static_cast<QInputMethodQueryEvent&>(event));
        }
    });
    return true;
}

bool KeyboardRouter::routeKey(const QKeyEvent& event) {
    const quint32 key = identityOf(event);
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat()) {
        takenKeys_.erase(key);
        if (Keyboard::focusedView()) {
            takenKeys_.insert(key);
        }
    }
    if (!takenKeys_.contains(key)) {
        return false;
    }
    Keyboard::send(event);
    return true;
}

}  // namespace nv::platform
