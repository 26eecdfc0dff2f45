#pragma once

#include <QVariant>

#include "platform/core/notifications.h"

class QInputMethodEvent;
class QKeyEvent;

/// The keyboard focus. Internal to the platform layer.
namespace nv::platform {

class View;

/// What a view that takes text implements. It hands this out through View::textInput.
class TextInput {
public:
    virtual ~TextInput() = default;

    /// Presses and releases.
    virtual void keyEvent(const QKeyEvent& event) = 0;
    virtual void inputMethodEvent(const QInputMethodEvent& event) = 0;
    /// Rectangles are in the view's own coordinates.
    virtual QVariant inputMethodQuery(Qt::InputMethodQuery query) const = 0;
    virtual void focusChanged(bool focused) = 0;
};

/// At most one view has the focus. It loses it when it is hidden or leaves its window, and when another window
/// becomes key.
class Keyboard {
public:
    /// Also makes the view's window key. Does nothing for a view that takes no text or is not shown.
    static void focus(View& view);
    /// Does nothing unless the view has the focus.
    static void resignFocus(View& view);
    static View* focusedView();

    /// These go to the focused view. False when there is none, and the event is the game's.
    static bool send(const QKeyEvent& event);
    static bool send(const QInputMethodEvent& event);

    /// The focused view's answer, with rectangles in screen points; invalid when there is none.
    static QVariant query(Qt::InputMethodQuery query);

private:
    friend class View;

    /// Takes the focus from a view that is being destroyed, without calling it.
    static void forget(const View& view);
};

/// Posted after the focus has moved, come or gone.
inline constexpr Notification<> kKeyboardFocusDidChange{"KeyboardFocusDidChange"};

/// Posted by the focused view when its answers to the input method have changed, such as the caret's place.
inline constexpr Notification<> kTextInputDidChange{"TextInputDidChange"};

}  // namespace nv::platform
