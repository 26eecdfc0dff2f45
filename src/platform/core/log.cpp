#include "platform/core/log.h"

#include <cstdio>
#include <string>

#include "platform/core/withdrawal.h"

namespace nv::platform {

void writeLog(fmt::string_view format, fmt::format_args arguments) {
    // Once our part has stopped it has said why, and the game's output is its own again.
    if (hasWithdrawn()) {
        return;
    }
    const std::string line = "[NVKeymappingHelper] " + fmt::vformat(format, arguments) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace nv::platform
