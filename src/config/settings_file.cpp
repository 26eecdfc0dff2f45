#include "config/settings_file.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/property_list.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::Json;

std::optional<SettingsFile::Value> valueOf(const Json& stored) {
    if (!stored.is_array()) {
        return platform::textOf(stored);
    }
    SettingsFile::List list;
    for (const Json& element : stored) {
        if (auto text = platform::textOf(element)) {
            list.push_back(std::move(*text));
        }
    }
    return list;
}

}  // namespace

SettingsFile::SettingsFile(platform::Path path) : path_(std::move(path)) {
    const auto bytes = platform::readFile(path_);
    const auto root = bytes ? platform::parseKeyedArchive(*bytes) : std::nullopt;
    if (!root || !root->is_object()) {
        return;
    }
    for (const auto& [key, stored] : root->items()) {
        if (auto value = valueOf(stored)) {
            values_.emplace(key, std::move(*value));
        }
    }
}

std::optional<std::string> SettingsFile::text(std::string_view key) const {
    const auto* text = std::get_if<std::string>(find(key));
    return text ? std::optional(*text) : std::nullopt;
}

int SettingsFile::integer(std::string_view key) const {
    const auto* text = std::get_if<std::string>(find(key));
    return text ? platform::intValue(*text) : 0;
}

SettingsFile::List SettingsFile::list(std::string_view key) const {
    const auto* list = std::get_if<List>(find(key));
    return list ? *list : List();
}

void SettingsFile::set(std::string_view key, Value value) {
    update({{key, std::move(value)}});
}

void SettingsFile::update(std::initializer_list<Change> changes) {
    for (const auto& [key, value] : changes) {
        if (value) {
            values_.insert_or_assign(std::string(key), *value);
        } else {
            values_.erase(std::string(key));
        }
    }
    write();
}

const SettingsFile::Value* SettingsFile::find(std::string_view key) const {
    const auto entry = values_.find(key);
    return entry == values_.end() ? nullptr : &entry->second;
}

void SettingsFile::write() const {
    Json root = Json::object();
    for (const auto& [key, value] : values_) {
        root[key] = std::visit([](const auto& content) { return Json(content); }, value);
    }
    if (!platform::writeFile(path_, platform::makeKeyedArchive(root))) {
        platform::log("The changed settings last only for this run");
    }
}

}  // namespace nv
