#include <nlohmann/json.hpp>

#include "config/config_json.h"
#include "config/key_catalogue.h"
#include "config/record_float.h"
#include "host/host_game.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::Json;

/// One JSON object of a controller kind's list. A field is left alone unless its member has a fitting type.
class ObjectReader {
public:
    ObjectReader(const Json& object, ControllerKind kind) : object_(object), kind_(kind) {}

    /// An int or an enumeration.
    template <typename Integer>
    void read(std::string_view name, Integer& field) const {
        if (const auto value = platform::intOf(member(name))) {
            field = static_cast<Integer>(*value);
        }
    }

    void read(std::string_view name, float& field) const {
        if (const Json& value = member(name); value.is_number()) {
            field = toRecordFloat(value.get<double>());
        } else if (value.is_string()) {
            field = toRecordFloat(platform::doubleValue(value.get_ref<const std::string&>()));
        }
    }

    /// False when the member holds no key name.
    bool readKey(std::string_view name, std::string& key, int& id) const {
        if (!member(name).is_string()) {
            return false;
        }
        read(name, key);
        id = NVCFGCenter::getKeyIDByName(key, kind_);
        return true;
    }

    void read(std::string_view name, std::string& field) const {
        if (const Json& value = member(name); value.is_string()) {
            field = value.get<std::string>();
        }
    }

    /// Appends the records that `convert` makes of the array's objects.
    template <typename Record, typename Convert>
    void readList(std::string_view name, std::vector<Record>& list, Convert convert) const {
        const Json& array = member(name);
        if (!array.is_array()) {
            return;
        }
        for (const Json& element : array) {
            if (!element.is_object()) {
                continue;
            }
            if (std::optional<Record> record = convert(ObjectReader(element, kind_))) {
                list.push_back(std::move(*record));
            }
        }
    }

    std::optional<ObjectReader> object(std::string_view name) const {
        const Json& value = member(name);
        return value.is_object() ? std::optional(ObjectReader(value, kind_)) : std::nullopt;
    }

private:
    const Json& member(std::string_view name) const { return platform::member(object_, name); }

    const Json& object_;
    ControllerKind kind_;
};

std::optional<NVCFGSubPropertyKey> getSubPropertyKey(const ObjectReader& in) {
    NVCFGSubPropertyKey key;
    if (!in.readKey("key", key.key, key.key_id)) {
        return std::nullopt;
    }
    in.read("sub_type", key.sub_type);
    return key;
}

std::optional<NVCFGSubPropertyJSLinkKey> getPropertyJSLinkKey(const ObjectReader& in) {
    NVCFGSubPropertyJSLinkKey key;
    if (!in.readKey("key", key.key, key.key_id)) {
        return std::nullopt;
    }
    in.read("radius", key.radius);
    return key;
}

std::optional<NVCFGPropertyKey> getPropertyKey(const ObjectReader& in) {
    NVCFGPropertyKey key;
    if (!in.readKey("key", key.key, key.key_id)) {
        return std::nullopt;
    }
    in.read("x", key.x);
    in.read("y", key.y);
    in.read("type", key.type);
    in.read("sub_type", key.sub_type);
    in.read("show", key.show);
    in.read("senty_x", key.senty_x);
    in.read("senty_y", key.senty_y);
    in.read("speedy_gua", key.speedy_gua);
    in.read("click_times", key.click_times);
    in.read("angle", key.angle);
    in.read("range", key.range);
    in.read("duration", key.duration);
    in.read("js_link", key.js_link);
    in.read("radius", key.radius);
    return key;
}

std::optional<NVCFGPropertyJS> getPropertyJS(const ObjectReader& in) {
    NVCFGPropertyJS stick;
    if (!in.readKey("key", stick.key, stick.key_id)) {
        return std::nullopt;
    }
    in.read("x", stick.x);
    in.read("y", stick.y);
    in.read("type", stick.type);
    in.read("radius", stick.radius);
    in.read("senty_x", stick.senty_x);
    in.read("senty_y", stick.senty_y);
    in.read("ban", stick.ban);
    in.read("start_delay", stick.start_delay);
    if (NVCFGSubPropertyKey shield; in.readKey("shield_key", shield.key, shield.key_id)) {
        stick.shield_key = std::move(shield);
    }
    in.readList("r_link_keys", stick.r_link_keys, getPropertyJSLinkKey);
    in.readList("mapping_keys", stick.mapping_keys, getSubPropertyKey);
    return stick;
}

NVCFGPropertyMouse getPropertyMouse(const ObjectReader& in) {
    NVCFGPropertyMouse mouse;
    in.read("senty", mouse.senty);
    in.readList("turn_on", mouse.turn_on, getSubPropertyKey);
    in.readList("turn_off", mouse.turn_off, getSubPropertyKey);
    in.readList("hold", mouse.hold, getSubPropertyKey);
    return mouse;
}

NVCFGSubPropertyMacro getSubPropertyMacro(const ObjectReader& in) {
    NVCFGSubPropertyMacro step;
    in.read("x", step.x);
    in.read("y", step.y);
    in.read("type", step.type);
    in.read("wait_time", step.wait_time);
    in.read("duration", step.duration);
    in.read("angle", step.angle);
    in.read("range", step.range);
    in.read("js_link", step.js_link);
    in.read("radius", step.radius);
    return step;
}

NVCFGPropertyMacro getPropertyMacro(const ObjectReader& in) {
    NVCFGPropertyMacro macro;
    in.readKey("key", macro.key, macro.key_id);
    in.read("type", macro.type);
    in.readKey("key_cancel", macro.key_cancel, macro.key_id_cancel);
    if (macro.key_cancel.empty()) {
        macro.key_id_cancel = kNoStopKey;
    }
    in.readList("macro_keys", macro.macro_keys, getSubPropertyMacro);
    return macro;
}

/// Takes out whatever would play for the player. A macro becomes a plain click where its first step was.
void restrictToFairPlay(NVCFGEntity& entity) {
    for (NVCFGPropertyKey& key : entity.keyList) {
        if (key.type == KeyType::Click && key.sub_type == click_sub_type::kContinuous) {
            key.sub_type = click_sub_type::kNormal;
        }
        key.speedy_gua = 0;
    }
    for (const NVCFGPropertyMacro& macro : entity.macroList) {
        if (!macro.macro_keys.empty()) {
            entity.keyList.push_back({.key = macro.key,
                                      .key_id = macro.key_id,
                                      .x = macro.macro_keys.front().x,
                                      .y = macro.macro_keys.front().y,
                                      .type = KeyType::Click,
                                      .sub_type = click_sub_type::kNormal});
        }
    }
    entity.macroList.clear();
}

NVCFGEntity getEntity(const ObjectReader& in) {
    NVCFGEntity entity;
    in.read("screen_edge_reset", entity.screen_edge_reset);
    in.read("title", entity.title);
    in.read("desc", entity.desc);
    in.readList("keys", entity.keyList, getPropertyKey);
    in.readList("joysticks", entity.jsList, getPropertyJS);
    if (const auto mouse = in.object("mouse_setting")) {
        entity.mouseSetting = getPropertyMouse(*mouse);
    }
    in.readList("macros", entity.macroList, getPropertyMacro);

    if (HostGame::isEdgeResetGame()) {
        entity.screen_edge_reset = EdgeReset::AllEdges;
    }
    if (HostGame::isTencentHubghd()) {
        restrictToFairPlay(entity);
    }
    return entity;
}

}  // namespace

NVCFGEntityList getReadEntity(const Json& root) {
    NVCFGEntityList list;
    if (const auto modify = platform::intOf(platform::member(root, "modify"))) {
        list.modify = static_cast<ModifyState>(*modify);
    }
    for (const auto& [kind, name] : kListMembers) {
        ObjectReader(root, kind).readList(name, list.listFor(kind), getEntity);
    }
    return list;
}

}  // namespace nv
