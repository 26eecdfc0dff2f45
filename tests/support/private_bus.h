#pragma once

#include <optional>
#include <string>

#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {

/// A bus's address for the socket at that path, which may have any character in it.
std::string busAddress(const platform::Path& socket);

/// A D-Bus daemon of the test's own, on which no service starts by itself.
class PrivateBus {
public:
    PrivateBus() { start(); }

    /// For DBUS_SYSTEM_BUS_ADDRESS or DBUS_SESSION_BUS_ADDRESS. It stays the same over a restart.
    std::string address() const;

    void start();
    void stop() { daemon_.reset(); }

private:
    TemporaryFolder folder_;
    std::optional<Process> daemon_;
};

}  // namespace nv::test
