#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "config/config_json.h"
#include "config/key_catalogue.h"

namespace nv {
namespace {

using platform::Json;

std::string position(float value) {
    return fmt::format("{:.4f}", value);
}

template <typename Record>
const std::string& completedName(Record& record, ControllerKind kind) {
    if (record.key.empty()) {
        record.key = NVCFGCenter::getKeyNameByID(record.key_id, kind);
    }
    return record.key;
}

void putIfSet(Json& object, const char* name, int value) {
    if (value >= 0) {
        object[name] = value;
    }
}

void putIfPositive(Json& object, const char* name, int value) {
    if (value > 0) {
        object[name] = value;
    }
}

/// An empty list is left out.
template <typename Record, typename Convert>
void putList(Json& object, const char* name, std::vector<Record>& records, ControllerKind kind, Convert convert) {
    for (Record& record : records) {
        object[name].push_back(convert(record, kind));
    }
}

Json getJsonPropertyKey(NVCFGPropertyKey& key, ControllerKind kind) {
    Json object{{"key", completedName(key, kind)},
                {"type", key.type},
                {"x", position(key.x)},
                {"y", position(key.y)},
                {"show", key.show}};
    putIfSet(object, "sub_type", key.sub_type);
    putIfSet(object, "angle", key.angle);
    putIfSet(object, "range", key.range);
    putIfPositive(object, "duration", key.duration);
    putIfPositive(object, "click_times", key.click_times);
    putIfPositive(object, "senty_x", key.senty_x);
    putIfPositive(object, "senty_y", key.senty_y);
    putIfSet(object, "speedy_gua", key.speedy_gua);
    putIfPositive(object, "radius", key.radius);
    putIfSet(object, "js_link", key.js_link);
    return object;
}

Json getJsonPropertyJSLinkKey(NVCFGSubPropertyJSLinkKey& key, ControllerKind kind) {
    return {{"key", completedName(key, kind)}, {"radius", key.radius}};
}

Json getJsonPropertyMappingKey(NVCFGSubPropertyKey& key, ControllerKind kind) {
    return {{"key", completedName(key, kind)}, {"sub_type", key.sub_type}};
}

Json getJsonPropertyMouseKey(NVCFGSubPropertyKey& key, ControllerKind kind) {
    return {{"key", completedName(key, kind)}};
}

Json getJsonPropertyJS(NVCFGPropertyJS& stick, ControllerKind kind) {
    Json object{
        {"key", completedName(stick, kind)}, {"x", position(stick.x)}, {"y", position(stick.y)}, {"type", stick.type}};
    putIfPositive(object, "radius", stick.radius);
    putIfPositive(object, "start_delay", stick.start_delay);
    putIfPositive(object, "ban", stick.ban);
    putIfPositive(object, "senty_x", stick.senty_x);
    putIfPositive(object, "senty_y", stick.senty_y);
    if (stick.shield_key) {
        object["shield_key"] = stick.shield_key->key;
    }
    putList(object, "r_link_keys", stick.r_link_keys, kind, getJsonPropertyJSLinkKey);
    putList(object, "mapping_keys", stick.mapping_keys, kind, getJsonPropertyMappingKey);
    return object;
}

Json getJsonMouse(NVCFGPropertyMouse& mouse, ControllerKind kind) {
    Json object = Json::object();
    putIfPositive(object, "senty", mouse.senty);
    putList(object, "turn_on", mouse.turn_on, kind, getJsonPropertyMouseKey);
    putList(object, "turn_off", mouse.turn_off, kind, getJsonPropertyMouseKey);
    putList(object, "hold", mouse.hold, kind, getJsonPropertyMouseKey);
    return object;
}

Json getJsonSubPropertyMacro(const NVCFGSubPropertyMacro& step, ControllerKind) {
    Json object{{"type", step.type},
                {"x", position(step.x)},
                {"y", position(step.y)},
                {"wait_time", step.wait_time},
                {"duration", step.duration}};
    putIfSet(object, "angle", step.angle);
    putIfSet(object, "range", step.range);
    putIfPositive(object, "radius", step.radius);
    putIfSet(object, "js_link", step.js_link);
    return object;
}

Json getJsonPropertyMacro(NVCFGPropertyMacro& macro, ControllerKind kind) {
    Json object{{"key", completedName(macro, kind)}, {"type", macro.type}};
    if (!macro.key_cancel.empty()) {
        object["key_cancel"] = macro.key_cancel;
    }
    putList(object, "macro_keys", macro.macro_keys, kind, getJsonSubPropertyMacro);
    return object;
}

Json getJsonEntity(NVCFGEntity& entity, ControllerKind kind) {
    Json object{{"title", entity.title}, {"desc", entity.desc}};
    putIfSet(object, "screen_edge_reset", static_cast<int>(entity.screen_edge_reset));
    putList(object, "keys", entity.keyList, kind, getJsonPropertyKey);
    putList(object, "joysticks", entity.jsList, kind, getJsonPropertyJS);
    if (entity.mouseSetting) {
        object["mouse_setting"] = getJsonMouse(*entity.mouseSetting, kind);
    }
    putList(object, "macros", entity.macroList, kind, getJsonPropertyMacro);
    return object;
}

}  // namespace

Json getWriteEntity(NVCFGEntityList& list) {
    Json root{{"modify", list.modify}};
    for (const auto& [kind, name] : kListMembers) {
        putList(root, name, list.listFor(kind), kind, getJsonEntity);
    }
    return root;
}

}  // namespace nv
