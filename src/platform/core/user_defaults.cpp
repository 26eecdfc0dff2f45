#include "platform/core/user_defaults.h"

#include <nlohmann/json.hpp>

#include "platform/core/environment.h"
#include "platform/core/json.h"
#include "platform/core/shared_instance.h"
#include "platform/core/text.h"

namespace nv::platform {
namespace {

Path defaultsFile() {
    return hostInfo().home / "Library" / "Preferences" / "defaults.json";
}

Json& values() {
    static SharedInstance<Json> loaded;
    return loaded.get([] {
        const auto stored = parseJson(readFile(defaultsFile()).value_or(""));
        return new Json(stored && stored->is_object() ? *stored : Json::object());
    });
}

/// When the file cannot be written, the values still hold for this run.
void save() {
    if (createDirectories(defaultsFile().parent_path())) {
        static_cast<void>(writeFile(defaultsFile(), toJsonText(values(), JsonStyle::Indented)));
    }
}

void set(std::string_view key, const Json& value) {
    if (member(values(), key) != value) {
        values()[std::string(key)] = value;
        save();
    }
}

}  // namespace

bool UserDefaults::contains(std::string_view key) {
    return !member(values(), key).is_null();
}

bool UserDefaults::boolean(std::string_view key) {
    const std::string word = lowercased(text(key).value_or(""));
    return integer(key) != 0 || word == "yes" || word == "true";
}

int UserDefaults::integer(std::string_view key) {
    return intOf(member(values(), key)).value_or(0);
}

double UserDefaults::number(std::string_view key) {
    const Json& value = member(values(), key);
    return value.is_number() ? value.get<double>() : 0;
}

std::optional<std::string> UserDefaults::text(std::string_view key) {
    return textOf(member(values(), key));
}

void UserDefaults::setNumber(std::string_view key, double value) {
    set(key, value);
}

void UserDefaults::setText(std::string_view key, std::string_view value) {
    set(key, value);
}

void UserDefaults::remove(std::string_view key) {
    if (values().erase(std::string(key)) > 0) {
        save();
    }
}

}  // namespace nv::platform
