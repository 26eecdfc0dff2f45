#pragma once

#include "platform/core/notifications.h"

namespace nv {

struct KeyEvent {
    /// In the key space of the current controller kind.
    int key = 0;
};

/// A controller key was pressed while key capture is on.
inline constexpr platform::Notification<KeyEvent> kKeyEventNotification{"notification_key_event"};

/// The key-capture switch. While it is on, controller keys go to the interface and not to the engine.
class KeyEvents {
public:
    bool enablePostKeyEvent() const { return enabled_; }
    void setEnablePostKeyEvent(bool enable) { enabled_ = enable; }

    /// Does nothing while capture is off.
    void postNotificationKeyEvent(int key) const {
        if (enabled_) {
            kKeyEventNotification.post({key});
        }
    }

private:
    bool enabled_ = false;
};

}  // namespace nv
