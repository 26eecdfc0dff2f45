#pragma once

#include "platform/views/window.h"

namespace nv {

class QuillWindowEventDelegate : public virtual platform::Tracked {
public:
    virtual bool shouldHandleTouchAtPoint(platform::Point point) const = 0;
    virtual bool canBecomeKeyWindow() const = 0;
};

/// The transparent window above the game. It takes a touch or the keyboard only when its delegate says so.
class NVUIWindow final : public platform::Window {
public:
    explicit NVUIWindow(QuillWindowEventDelegate* eventDelegate);

    bool pointInside(platform::Point point) const override;
    bool canBecomeKeyWindow() const override;

private:
    platform::Weak<QuillWindowEventDelegate> eventDelegate_;
};

}  // namespace nv
