#pragma once

#include <bitset>

#include "hub/link/link_packet.h"
#include "platform/core/lifetime.h"

namespace nv {

class HotKeyDelegate : public virtual platform::Tracked {
public:
    /// The menu key.
    virtual void onSelecteButtonOn() = 0;
    /// The key that shows or hides the key icons.
    virtual void onThumbLButtonOn() = 0;
};

/// Reads each report's keys before the engine does. While key capture is on they go to the interface as key events;
/// otherwise the two hot keys act, unless the working configuration maps them itself.
class ReportDecoder {
public:
    explicit ReportDecoder(HotKeyDelegate& delegate) : delegate_(delegate) {}

    void decode(const InputReport& report);

    /// Forgets the keys that were down, without posting their releases.
    void reset();

private:
    enum class Trigger;
    struct KeyRule;
    /// By key id.
    using KeysDown = std::bitset<128>;

    /// For a gamepad's report, whose keys start at byte 4.
    void updateKeyWithByte4(const InputReport& report);
    /// For a keyboard-mouse report, whose first key is byte 5.
    void updateKeyWithByte5(const InputReport& report);
    void updateKey(int key, Trigger trigger, bool down, KeysDown& keysDown);
    static bool checkKeyUsed(int key);

    HotKeyDelegate& delegate_;
    KeysDown gamepadKeys_;
    KeysDown keyboardKeys_;
};

}  // namespace nv
