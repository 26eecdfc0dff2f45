#include "hub/link/link_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(LinkPacket, IsToldApartByLengthAndMarkers) {
    const auto handshake = [](std::uint8_t flags, std::size_t size = 20) {
        return padded({0xAC, 0xC0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, flags}, size);
    };
    const std::string address = "BC:9A:78:56:34:12";
    const std::vector<std::uint8_t> addressReply{1, 2, 3, 4, 5, 6, 0xBA, 0xC0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        LinkPacket packet;
    } cases[] = {
        {"a gamepad's handshake", handshake(0xBB), HandshakeReply{address, ControllerKind::Gamepad}},
        {"bit 2 names an adapter", handshake(0x04), HandshakeReply{address, ControllerKind::KeyboardMouse}},
        {"so does bit 6", handshake(0x40, 32), HandshakeReply{address, ControllerKind::KeyboardMouse}},
        {"the shortest address reply", padded(addressReply, 14), AddressReply{"06:05:04:03:02:01"}},
        {"the longest address reply", padded(addressReply, 19), AddressReply{"06:05:04:03:02:01"}},
        {"a long packet that is no handshake", padded(addressReply, 20), {}},
        {"a short packet", padded(addressReply, 13), {}},
        {"no bytes", {}, {}},
        {"sticks that look like a handshake", padded({0xAC, 0xC0}, 19), InputReport{{0xAC, 0xC0}}},
    };
    for (const auto& [name, bytes, packet] : cases) {
        EXPECT_TRUE(parseLinkPacket(bytes) == packet) << name;
    }
}

}  // namespace
}  // namespace nv
