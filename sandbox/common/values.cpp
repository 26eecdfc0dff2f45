#include "common/values.h"

#include <charconv>
#include <cmath>

namespace nv::sandbox {
namespace {

constexpr int kLongestWindowSide = 8192;

template <typename Number, typename... Format>
std::optional<Number> parseWhole(std::string_view text, Format... format) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, format...);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<int> parseInteger(std::string_view text, int base) {
    return parseWhole<int>(text, base);
}

std::optional<double> parseNumber(std::string_view text) {
    const auto value = parseWhole<double>(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<platform::Size> parseSize(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const double width = parseInteger(text.substr(0, cross)).value_or(0);
    const double height = parseInteger(text.substr(cross + 1)).value_or(0);
    const platform::Size size{width, height};
    return size.shorterSide() >= 1 && size.longerSide() <= kLongestWindowSide ? std::optional(size) : std::nullopt;
}

std::optional<ControllerKind> parseControllerKind(std::string_view text) {
    if (text == "gamepad") {
        return ControllerKind::Gamepad;
    }
    if (text == "keyboard") {
        return ControllerKind::KeyboardMouse;
    }
    if (text == "keypad") {
        return ControllerKind::Keypad;
    }
    return std::nullopt;
}

}  // namespace nv::sandbox
