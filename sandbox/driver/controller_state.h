#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/script.h"
#include "platform/bluetooth/radio.h"

namespace nv::sandbox {

/// What is held and pushed on a controller, and the input report that says so.
class ControllerState {
public:
    static constexpr std::uint8_t kStickCenter = 128;

    explicit ControllerState(ControllerKind kind) : kind_(kind) {}

    ControllerKind kind() const { return kind_; }

    /// A combination, such as "LTA", is its two keys. Throws Failure for a name that is no button of this kind.
    void setKey(std::string_view name, bool pressed);
    void setKey(int id, bool pressed);

    /// Throws Failure when this kind has no such stick.
    void setStick(Stick stick, std::uint8_t x, std::uint8_t y);

    /// A mouse movement is in one report only.
    platform::Bytes report(int dx = 0, int dy = 0) const;

private:
    void writeGamepad(platform::Bytes& report) const;
    void writeKeyboard(platform::Bytes& report) const;

    ControllerKind kind_;
    /// Key ids, in the order in which they went down.
    std::vector<int> held_;
    std::array<std::uint8_t, 4> sticks_{kStickCenter, kStickCenter, kStickCenter, kStickCenter};
};

}  // namespace nv::sandbox
