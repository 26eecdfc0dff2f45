#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "config/controller_kind.h"

/// What a controller notifies. docs/link-protocol.md gives the layouts.
namespace nv {

struct HandshakeReply {
    /// Such as "A1:B2:C3:D4:E5:F6".
    std::string address;
    ControllerKind kind = ControllerKind::Gamepad;

    bool operator==(const HandshakeReply&) const = default;
};

struct AddressReply {
    std::string address;

    bool operator==(const AddressReply&) const = default;
};

/// The state of every key, stick and the mouse.
struct InputReport {
    std::array<std::uint8_t, 14> bytes{};

    /// A keypad reports as a gamepad.
    ControllerKind kind() const;

    /// Whether the player has let go of everything.
    bool isAtRest() const;

    bool operator==(const InputReport&) const = default;
};

/// Holds nothing for a packet that is none of these.
using LinkPacket = std::variant<std::monostate, HandshakeReply, AddressReply, InputReport>;

LinkPacket parseLinkPacket(std::span<const std::uint8_t> bytes);

}  // namespace nv
