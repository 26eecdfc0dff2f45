#include "hub/link/link_packet.h"

#include <fmt/core.h>

#include <algorithm>

namespace nv {
namespace {

constexpr std::size_t kHandshakeReplySize = 20;
constexpr std::size_t kAddressSize = 6;
constexpr std::array<std::uint8_t, 2> kHandshakeMarker{0xAC, 0xC0};
constexpr std::array<std::uint8_t, 2> kAddressMarker{0xBA, 0xC0};

constexpr std::size_t kKindByte = 9;
constexpr std::uint8_t kKeyboardInHandshake = 0x44;
constexpr std::uint8_t kKeyboardInReport = 0x80;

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

InputReport InputReport::idle(ControllerKind kind) {
    constexpr std::uint8_t kCentred = 128;
    InputReport report;
    if (kind == ControllerKind::KeyboardMouse) {
        report.bytes[kKindByte] = kKeyboardInReport;
    } else {
        report.bytes = {kCentred, kCentred, kCentred, kCentred};
    }
    return report;
}

ControllerKind InputReport::kind() const {
    return kindFrom(bytes, kKeyboardInReport);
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
