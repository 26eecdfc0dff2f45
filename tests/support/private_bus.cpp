#include "support/private_bus.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string_view>

namespace nv::test {

std::string busAddress(const platform::Path& socket) {
    // Every reader of D-Bus addresses takes these bytes as they are, and any byte as %XX.
    constexpr std::string_view kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_/.";
    std::string address = "unix:path=";
    for (const char byte : socket.native()) {
        if (kPlain.find(byte) != std::string_view::npos) {
            address += byte;
        } else {
            address += fmt::format("%{:02x}", static_cast<unsigned char>(byte));
        }
    }
    return address;
}

std::string PrivateBus::address() const {
    return busAddress(folder_.path() / "socket");
}

void PrivateBus::start() {
    folder_.write("bus.conf", "<busconfig><listen>" + address() + R"(</listen><policy context="default">
        <allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy></busconfig>)");
    daemon_.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address", "--config-file",
                                             folder_.path() / "bus.conf"});
    EXPECT_TRUE(eventually([this] { return !daemon_->output().empty(); })) << daemon_->log();
}

}  // namespace nv::test
