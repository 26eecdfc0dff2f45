#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace nv::platform {

void writeLog(fmt::string_view format, fmt::format_args arguments) {
    const std::string line = "[NVKeymappingHelper] " + fmt::vformat(format, arguments) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace nv::platform
