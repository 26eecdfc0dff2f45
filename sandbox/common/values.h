#pragma once

#include <optional>
#include <string_view>

#include "config/controller_kind.h"
#include "platform/core/geometry.h"

/// The values that options and scripts share. Each reads the whole text or gives nothing.
namespace nv::sandbox {

std::optional<int> parseInteger(std::string_view text, int base = 10);

/// Always finite.
std::optional<double> parseNumber(std::string_view text);

/// "WxH", within what a window can be.
std::optional<platform::Size> parseSize(std::string_view text);

/// "gamepad", "keyboard" or "keypad".
std::optional<ControllerKind> parseControllerKind(std::string_view text);

}  // namespace nv::sandbox
