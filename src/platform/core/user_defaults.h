#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nv::platform {

/// Small per-game flags, kept as one flat JSON object in the game's home. Every change is written at once.
class UserDefaults {
public:
    static bool contains(std::string_view key);

    /// A non-zero number and a text such as "1", "YES" or "true" read as true, an absent key as false.
    static bool boolean(std::string_view key);
    static int integer(std::string_view key);
    static double number(std::string_view key);
    static std::optional<std::string> text(std::string_view key);

    static void setNumber(std::string_view key, double value);
    static void setText(std::string_view key, std::string_view value);
    static void remove(std::string_view key);
};

}  // namespace nv::platform
