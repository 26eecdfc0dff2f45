#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "hub/touches/touch_markers.h"
#include "platform/core/notifications.h"
#include "platform/views/touch.h"

namespace nv {

/// Every event of the player's fingers, once the hook is installed.
inline constexpr platform::Notification<platform::TouchEvent> kHookSendEventNotification{"HOOK_SENDEVENT"};

/// Every touch that is down, real or synthesized. The whole table goes out as one event with each real event and on
/// each tick, so the game sees the controller and the player's fingers as one hand.
///
/// A receiver may do anything during a send, even run the game's event loop, so nothing is held across one.
class TouchTable {
public:
    explicit TouchTable(TouchMarkers& markers);

    /// Installs the hook: from now on the player's fingers reach the game only through the table.
    static void swizzleSendEvent();

    // The touches of the engine's slots. A move or an end for a slot without a touch is ignored.
    void begin(int slot, platform::Window& window, Point location);
    void move(int slot, Point location);
    void end(int slot);

    /// Ends every synthesized touch. Real fingers carry on.
    void clearTouchList();

    /// The tick's send. Afterwards ended touches have left the table, and new ones count as moving.
    void onExecuteTouchEvent();

private:
    struct Entry {
        std::shared_ptr<platform::Touch> touch;
        /// None for a real finger.
        std::optional<int> slot;
        /// The slot's previous touch has to end first.
        bool waiting = false;
        std::optional<platform::TouchPhase> sentPhase;
    };

    void onTouchNotification(const platform::TouchEvent& event);
    void sendTouchEvent();
    /// True when a touch was waiting, so that this tick has more to send.
    bool advancePhases();
    void lift(platform::Touch& touch);
    platform::Touch* heldBy(int slot) const;

    TouchMarkers& markers_;
    /// In the order in which the touches began.
    std::vector<Entry> touchPoints_;
    /// Written over by the next send, which costs next to nothing while the same touches are down.
    platform::TouchEvent lastEvent_;
    Observation hook_;
};

}  // namespace nv
