#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/files.h"

namespace nv {

/// settings.plist: one dictionary of texts and lists of texts, as a keyed archive. Every change rewrites the file
/// atomically; when that fails, the new value still holds for the run.
class SettingsFile {
public:
    using List = std::vector<std::string>;
    using Value = std::variant<std::string, List>;
    /// A key and its new value, or no value to remove the key.
    using Change = std::pair<std::string_view, std::optional<Value>>;

    /// A missing or unreadable file gives an empty dictionary.
    explicit SettingsFile(platform::Path path);

    std::optional<std::string> text(std::string_view key) const;
    /// Numbers are stored as decimal text. 0 when absent.
    int integer(std::string_view key) const;
    List list(std::string_view key) const;

    void set(std::string_view key, Value value);

    /// Several changes in one write.
    void update(std::initializer_list<Change> changes);

private:
    const Value* find(std::string_view key) const;
    void write() const;

    platform::Path path_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace nv
