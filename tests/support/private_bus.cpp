#include "support/private_bus.h"

#include <gtest/gtest.h>

namespace nv::test {

std::string PrivateBus::address() const {
    return "unix:path=" + (folder_.path() / "socket").string();
}

void PrivateBus::start() {
    folder_.write("bus.conf", "<busconfig><listen>" + address() + R"(</listen><policy context="default">
        <allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy></busconfig>)");
    daemon_.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address", "--config-file",
                                             folder_.path() / "bus.conf"});
    EXPECT_TRUE(eventually([this] { return !daemon_->output().empty(); })) << daemon_->log();
}

}  // namespace nv::test
