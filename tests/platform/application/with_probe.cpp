#include "with_probe.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "launcher/launch.h"
#include "libraries.h"
#include "probe/probe.h"
#include "support/private_bus.h"

namespace nv::test {

Process::Setup withProbe(const platform::Path& probe) {
    // The test's own values, which it gets back.
    std::map<std::string, std::optional<std::string>> own;
    for (const auto& variable : kPlayersVariables) {
        const char* value = std::getenv(variable.variable);
        own[variable.variable] = value ? std::optional<std::string>(value) : std::nullopt;
        unsetenv(variable.variable);
    }
    setenv("LD_PRELOAD", "libm.so.6", 1);
    launcher::preload(probe.parent_path(), {probe.filename()});
    Process::Setup setup;
    const auto take = [&](const char* variable) {
        if (const char* value = std::getenv(variable)) {
            setup.environment[variable] = value;
        }
        unsetenv(variable);
    };
    // Where the probe's folder has a space, the preload names it bare and the search path has its folder.
    for (const auto& variable : kPlayersVariables) {
        take(variable.variable);
        take(variable.playersValue);
        take(variable.launchedValue);
    }
    for (const auto& [variable, value] : own) {
        if (value) {
            setenv(variable.c_str(), value->c_str(), 1);
        }
    }
    return setup;
}

platform::Point squareOn(platform::Rect window) {
    return window.origin() + probeSquare(window.size()).center();
}

Process::Setup playedIn(const TemporaryFolder& home, Process::Setup setup) {
    setup.environment.merge(
        std::map<std::string, std::string>{{"XDG_DATA_HOME", home.path() / "data"},
                                           {"XDG_RUNTIME_DIR", home.path()},
                                           {"HOME", home.path()},
                                           {"QT_QPA_PLATFORM", "offscreen"},
                                           {"DBUS_SYSTEM_BUS_ADDRESS", busAddress(home.path() / "no-bus")},
                                           {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
    return setup;
}

}  // namespace nv::test
