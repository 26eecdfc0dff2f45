#include "platform/core/property_list.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/property_list_limits.h"
#include "platform/core/qt_text.h"
#include "platform/core/text.h"

namespace nv::platform {
namespace {

/// How an object reference is spelled in the XML form, and so in the values that this file works on.
constexpr const char* kReference = "CF$UID";

using Plist = std::unique_ptr<void, decltype(&plist_free)>;

template <typename T>
using Allocated = std::unique_ptr<T, decltype([](T* memory) { std::free(memory); })>;

template <typename T>
T valueOf(void (*getter)(plist_t, T*), plist_t node) {
    T value{};
    getter(node, &value);
    return value;
}

/// libplist reads any bytes as a text, but of those that are not UTF-8 it writes a file that it cannot read.
std::string asUtf8(const std::string& bytes) {
    return isUtf8(bytes) ? bytes : toQString(bytes).toStdString();
}

Json reference(std::uint64_t index) {
    return {{kReference, index}};
}

Json toJson(plist_t node, int depth);

Json dictionaryToJson(plist_t node, int depth) {
    Json object = Json::object();
    const Allocated<void> iterator(valueOf(plist_dict_new_iter, node));
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator.get(), &key, &item);
        const Allocated<char> ownedKey(key);
        if (!key || !item) {
            return object;
        }
        object[key] = toJson(item, depth + 1);
    }
}

Json toJson(plist_t node, int depth) {
    switch (depth > kMaxPropertyListDepth ? PLIST_NONE : plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
            return valueOf(plist_get_bool_val, node) != 0;
        case PLIST_UINT:
            return static_cast<std::int64_t>(valueOf(plist_get_uint_val, node));
        case PLIST_REAL:
            return valueOf(plist_get_real_val, node);
        case PLIST_UID:
            return reference(valueOf(plist_get_uid_val, node));
        case PLIST_STRING: {
            const Allocated<char> text(valueOf(plist_get_string_val, node));
            return asUtf8(text ? text.get() : "");
        }
        case PLIST_ARRAY: {
            Json array = Json::array();
            for (std::uint32_t index = 0; index < plist_array_get_size(node); ++index) {
                array.push_back(toJson(plist_array_get_item(node, index), depth + 1));
            }
            return array;
        }
        case PLIST_DICT:
            return dictionaryToJson(node, depth);
        default:
            return nullptr;
    }
}

plist_t toPlist(const Json& value) {
    if (value.contains(kReference)) {
        return plist_new_uid(value[kReference].get<std::uint64_t>());
    }
    if (value.is_structured()) {
        plist_t container = value.is_object() ? plist_new_dict() : plist_new_array();
        for (const auto& item : value.items()) {
            if (value.is_object()) {
                plist_dict_set_item(container, item.key().c_str(), toPlist(item.value()));
            } else {
                plist_array_append_item(container, toPlist(item.value()));
            }
        }
        return container;
    }
    if (value.is_boolean()) {
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    }
    if (value.is_number()) {
        return value.is_number_float() ? plist_new_real(value.get<double>())
                                       : plist_new_uint(value.get<std::uint64_t>());
    }
    return plist_new_string(asUtf8(textOf(value).value_or("")).c_str());
}

/// Flattens a tree into an archive's table of objects, in which containers refer to their items by index.
class Archiver {
public:
    Json archive(const Json& root) {
        const Json top = add(root);
        return {
            {"$archiver", "NSKeyedArchiver"}, {"$version", 100000}, {"$top", {{"root", top}}}, {"$objects", objects_}};
    }

private:
    Json append(const Json& object) {
        objects_.push_back(object);
        return reference(objects_.size() - 1);
    }

    Json add(const Json& value) {
        if (!value.is_structured()) {
            return value.is_null() ? reference(0) : append(value);
        }
        const std::size_t index = objects_.size();
        objects_.push_back(nullptr);
        Json container = {{"NS.objects", Json::array()}};
        if (value.is_object()) {
            container["NS.keys"] = Json::array();
        }
        for (const auto& item : value.items()) {
            if (value.is_object()) {
                container["NS.keys"].push_back(add(item.key()));
            }
            container["NS.objects"].push_back(add(item.value()));
        }
        const std::string kind = value.is_object() ? "Dictionary" : "Array";
        container["$class"] = append({{"$classname", "NSMutable" + kind},
                                      {"$classes", Json::array({"NSMutable" + kind, "NS" + kind, "NSObject"})}});
        objects_[index] = container;
        return reference(index);
    }

    Json objects_ = Json::array({"$null"});
};

class Unarchiver {
public:
    explicit Unarchiver(const Json& objects) : objects_(objects) {}

    Json resolve(const Json& link, int depth = 0) {
        const int index = intOf(member(link, kReference)).value_or(0);
        if (index <= 0 || std::cmp_greater_equal(index, objects_.size()) || depth > kMaxPropertyListDepth) {
            return nullptr;
        }
        const Json& object = objects_[static_cast<std::size_t>(index)];
        if (!object.is_object()) {
            return leaf(object);
        }
        const Json& keys = member(object, "NS.keys");
        const Json& items = member(object, "NS.objects");
        if (!items.is_array()) {
            return leaf(member(object, "NS.string"));
        }
        Json result = keys.is_array() ? Json::object() : Json::array();
        for (std::size_t item = 0; item < items.size() && budget_.spend(); ++item) {
            if (result.is_array()) {
                result.push_back(resolve(items[item], depth + 1));
            } else if (const auto key = item < keys.size() ? textOf(resolve(keys[item], depth + 1)) : std::nullopt) {
                result[*key] = resolve(items[item], depth + 1);
            }
        }
        return result;
    }

private:
    Json leaf(const Json& value) {
        const std::size_t length = value.is_string() ? value.get_ref<const std::string&>().size() : 0;
        return value.is_primitive() && budget_.spend(length) ? value : Json();
    }

    const Json& objects_;
    ExpansionBudget budget_;
};

}  // namespace

std::optional<Json> parsePropertyList(std::string_view bytes) {
    if (!isSafePropertyList(bytes)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    const Plist owned(root, plist_free);
    return root ? std::make_optional(toJson(root, 0)) : std::nullopt;
}

std::string makeKeyedArchive(const Json& root) {
    const Plist archive(toPlist(Archiver().archive(root)), plist_free);
    char* bytes = nullptr;
    std::uint32_t size = 0;
    plist_to_bin(archive.get(), &bytes, &size);
    const Allocated<char> owned(bytes);
    return {bytes, size};
}

std::optional<Json> parseKeyedArchive(std::string_view bytes) {
    const auto archive = parsePropertyList(bytes);
    if (!archive || !member(*archive, "$objects").is_array()) {
        return std::nullopt;
    }
    Json root = Unarchiver(member(*archive, "$objects")).resolve(member(member(*archive, "$top"), "root"));
    return root.is_null() ? std::nullopt : std::make_optional(std::move(root));
}

}  // namespace nv::platform
