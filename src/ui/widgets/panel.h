#pragma once

#include <utility>

#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {

/// A view that is laid over the game, by default over the whole landscape screen.
class OverlayPanel : public View {
public:
    explicit OverlayPanel(Rect frame = landscapeBounds()) : View(frame) {}

    /// Whether a touch at this point of the window belongs to the overlay rather than to the game. Unless a panel
    /// says otherwise, it takes every touch while it is not hidden.
    virtual bool shouldReceiveTouch(Point /*point*/) const { return !isHidden(); }

    /// For a panel that needs the keyboard only at times, such as while a text field of one of its children is shown.
    virtual bool wantsWindowToBecomeKey() const { return false; }
};

/// Base of whatever reports to a delegate that it does not own.
template <typename Delegate>
class Delegating {
public:
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }

protected:
    Delegate* delegate() const { return delegate_.get(); }

    /// Calls the delegate, if there is one: `notify(&NVDialogDelegate::onBtnConfirm, requestCode_)`.
    template <typename Operation, typename... Arguments>
    void notify(Operation operation, Arguments&&... arguments) const {
        if (Delegate* receiver = delegate()) {
            (receiver->*operation)(std::forward<Arguments>(arguments)...);
        }
    }

private:
    Weak<Delegate> delegate_;
};

/// Opens a panel in front of the parent's other views and fades it in. The arguments go to its constructor.
///
///     help_ = present<NVCFGDialogFunctionHelp>(*this, this);
template <typename Panel, typename Delegate, typename... Arguments>
Panel* present(View& parent, Delegate* delegate, Arguments&&... arguments) {
    auto* panel = parent.add<Panel>(std::forward<Arguments>(arguments)...);
    panel->setDelegate(delegate);
    panel->setAutoresizing({.width = true, .height = true});
    fadeIn(*panel);
    return panel;
}

/// Removes the panel, if it is open, and forgets it.
template <typename Panel>
void dismiss(Weak<Panel>& panel) {
    if (Panel* open = std::exchange(panel, {}).get()) {
        open->removeFromSuperview();
    }
}

}  // namespace nv
