#include "with_probe.h"

#include <cstdlib>

#include "launcher/launch.h"
#include "libraries.h"
#include "probe/probe.h"

namespace nv::test {

Process::Setup withProbe() {
    const platform::Path probe = NV_PROBE_LIBRARY;
    setenv("LD_PRELOAD", "libm.so.6", 1);
    launcher::preload(probe.parent_path(), {probe.filename()});
    Process::Setup setup;
    const auto take = [&](const char* variable) {
        if (const char* value = std::getenv(variable)) {
            setup.environment[variable] = value;
        }
        unsetenv(variable);
    };
    take("LD_PRELOAD");
    for (const auto& variable : kPlayersVariables) {
        take(variable.playersValue);
        take(variable.launchedValue);
    }
    return setup;
}

platform::Point squareOn(platform::Rect window) {
    return window.origin() + probeSquare(window.size()).center();
}

}  // namespace nv::test
