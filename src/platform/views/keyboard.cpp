#include "platform/views/keyboard.h"

#include "platform/core/run_loop.h"
#include "platform/views/canvas.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

View* focused = nullptr;

}  // namespace

void Keyboard::focus(View& view) {
    if (focused == &view || !view.textInput() || !view.isShown()) {
        return;
    }
    if (focused) {
        resignFocus(*focused);
    }
    // The handler of the view that resigned may have hidden this one, or focused another.
    if (focused || !view.isShown()) {
        return;
    }
    view.window()->becomeKey();
    focused = &view;
    view.textInput()->focusChanged(true);
    kKeyboardFocusDidChange.post();
}

void Keyboard::resignFocus(View& view) {
    if (focused == &view) {
        focused = nullptr;
        view.textInput()->focusChanged(false);
        kKeyboardFocusDidChange.post();
    }
}

void Keyboard::forget(const View& view) {
    if (focused && focused->isDescendantOf(view)) {
        focused = nullptr;
        kKeyboardFocusDidChange.post();
    }
}

View* Keyboard::focusedView() {
    return focused;
}

bool Keyboard::send(const QKeyEvent& event) {
    if (!focused) {
        return false;
    }
    runTurn([&] { focused->textInput()->keyEvent(event); });
    return true;
}

bool Keyboard::send(const QInputMethodEvent& event) {
    if (!focused) {
        return false;
    }
    runTurn([&] { focused->textInput()->inputMethodEvent(event); });
    return true;
}

QVariant Keyboard::query(Qt::InputMethodQuery query) {
    if (!focused) {
        return {};
    }
    QVariant answer = focused->textInput()->inputMethodQuery(query);
    if (answer.typeId() != QMetaType::QRectF && answer.typeId() != QMetaType::QRect) {
        return answer;
    }
    const Rect rect = fromQt(answer.toRectF());
    return QRectF(toQt(focused->toWindow(rect.origin())), toQt(focused->toWindow({rect.right(), rect.bottom()})));
}

}  // namespace nv::platform
