#pragma once

#include <fmt/core.h>

namespace nv::platform {

void writeLog(fmt::string_view format, fmt::format_args arguments);

/// Writes one line to standard error, unless our part has withdrawn from the game.
template <typename... Arguments>
void log(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    writeLog(format, fmt::make_format_args(arguments...));
}

}  // namespace nv::platform
