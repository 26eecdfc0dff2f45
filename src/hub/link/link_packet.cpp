#include "hub/link/link_packet.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>

namespace nv {
namespace {

constexpr std::size_t kHandshakeReplySize = 20;
constexpr std::size_t kAddressSize = 6;
constexpr std::array<std::uint8_t, 2> kHandshakeMarker{0xAC, 0xC0};
constexpr std::array<std::uint8_t, 2> kAddressMarker{0xBA, 0xC0};

constexpr std::size_t kKindByte = 9;
constexpr std::uint8_t kKeyboardInHandshake = 0x44;
constexpr std::uint8_t kKeyboardInReport = 0x80;

constexpr int kStickCentre = 128;
/// No stick springs back exactly. This much on both axes is still inside the engine's dead zone.
constexpr int kStickPlay = 14;

ControllerKind kindFrom(std::span<const std::uint8_t> packet, std::uint8_t keyboardBits) {
    return (packet[kKindByte] & keyboardBits) != 0 ? ControllerKind::KeyboardMouse : ControllerKind::Gamepad;
}

bool hasMarkerAt(std::span<const std::uint8_t> packet, std::size_t offset, std::span<const std::uint8_t> marker) {
    return std::ranges::equal(packet.subspan(offset, marker.size()), marker);
}

/// The octets travel last first.
std::string addressAt(std::span<const std::uint8_t> packet, std::size_t offset) {
    const auto octets = packet.subspan(offset, kAddressSize);
    return fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", octets[5], octets[4], octets[3], octets[2],
                       octets[1], octets[0]);
}

}  // namespace

ControllerKind InputReport::kind() const {
    return kindFrom(bytes, kKeyboardInReport);
}

bool InputReport::isAtRest() const {
    const auto areZero = [this](std::initializer_list<std::size_t> places) {
        return std::ranges::all_of(places, [this](std::size_t place) { return bytes.at(place) == 0; });
    };
    if (kind() == ControllerKind::KeyboardMouse) {
        return bytes[kKindByte] == kKeyboardInReport && areZero({1, 2, 3, 4, 5, 8, 11, 12, 13});
    }
    const auto isCentred = [](std::uint8_t axis) { return std::abs(axis - kStickCentre) <= kStickPlay; };
    return areZero({4, 5, 8, 9}) && std::all_of(bytes.begin(), bytes.begin() + 4, isCentred);
}

LinkPacket parseLinkPacket(std::span<const std::uint8_t> bytes) {
    InputReport report;
    if (bytes.size() < report.bytes.size()) {
        return {};
    }
    if (bytes.size() >= kHandshakeReplySize) {
        if (!hasMarkerAt(bytes, 0, kHandshakeMarker)) {
            return {};
        }
        return HandshakeReply{addressAt(bytes, kHandshakeMarker.size()), kindFrom(bytes, kKeyboardInHandshake)};
    }
    if (hasMarkerAt(bytes, kAddressSize, kAddressMarker)) {
        return AddressReply{addressAt(bytes, 0)};
    }
    std::copy_n(bytes.begin(), report.bytes.size(), report.bytes.begin());
    return report;
}

}  // namespace nv
