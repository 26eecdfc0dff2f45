#include "platform/core/json.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/text.h"

namespace nv::platform {
namespace {

/// Copying, comparing and writing a value recurse, so its depth must not be the sender's choice.
constexpr int kMaxDepth = 64;

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kNumberStarts = "-0123456789";
constexpr std::string_view kNumberCharacters = "0123456789+-.eE";

/// Whether the whole text is a number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view text) {
    std::size_t at = 0;
    const auto skip = [&](std::string_view characters) {
        const bool found = at < text.size() && characters.find(text[at]) != std::string_view::npos;
        at += found ? 1 : 0;
        return found;
    };
    const auto digits = [&] {
        const std::size_t first = at;
        while (skip(kDigits)) {
        }
        return at > first;
    };
    skip("-");
    if ((!skip("0") && !digits()) || (skip(".") && !digits())) {
        return false;
    }
    if (skip("eE")) {
        skip("+-");
        if (!digits()) {
            return false;
        }
    }
    return at == text.size();
}

/// The parser refuses a number that no double holds, and with it the whole text. Read in the C locale, as the parser
/// reads it whatever the game has set.
bool isOutOfRange(std::string_view number) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return isJsonNumber(number) && std::isinf(strtod_l(std::string(number).c_str(), nullptr, cLocale));
}

/// The text with every array or object that lies too deep, and every number out of range, replaced by null: a
/// member of the wrong kind, which a reader skips.
std::string withoutUnreadableValues(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (!inString && kNumberStarts.find(character) != std::string_view::npos) {
            const std::string_view number =
                text.substr(index, text.find_first_not_of(kNumberCharacters, index) - index);
            if (depth <= kMaxDepth) {
                result += isOutOfRange(number) ? "null" : number;
            }
            index += number.size() - 1;
            continue;
        }
        const bool opens = !inString && (character == '[' || character == '{');
        const bool closes = !inString && (character == ']' || character == '}');
        if (opens && ++depth == kMaxDepth + 1) {
            result += "null";
        }
        if (depth <= kMaxDepth) {
            result += character;
        }
        depth -= closes ? 1 : 0;
        inString = inString != (character == '"' && !escaped);
        escaped = inString && !escaped && character == '\\';
    }
    return result;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    Json value = Json::parse(withoutUnreadableValues(text), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return std::make_optional(std::move(value));
}

std::string toJsonText(const Json& value, JsonStyle style) {
    return value.dump(style == JsonStyle::Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

const Json& member(const Json& object, std::string_view name) {
    static const Json null;
    const auto found = object.find(name);
    return found == object.end() ? null : *found;
}

std::optional<std::string> textOf(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_number() ? std::optional(value.dump()) : std::nullopt;
}

std::optional<int> intOf(const Json& value) {
    if (value.is_number()) {
        return truncateToInt(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    return value.is_string() ? std::optional(intValue(value.get_ref<const std::string&>())) : std::nullopt;
}

}  // namespace nv::platform
