#include "platform/web/page_keyboard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace nv::platform {

void PageKeyboard::keyEvent(const QKeyEvent& event) {
    send_({PageMessageType::Key, {int{event.type()}, event.key(), event.modifiers().toInt(), event.text()}});
}

void PageKeyboard::inputMethodEvent(const QInputMethodEvent& event) {
    send_({PageMessageType::InputText, {event.commitString(), event.preeditString()}});
}

QVariant PageKeyboard::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return caret_;
        default:
            return {};
    }
}

}  // namespace nv::platform
