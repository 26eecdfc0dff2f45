#include "ui/editor/icon_records.h"

#include "ui/editor/palette/palette_pages.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr int kDefaultRadius = 63;
constexpr int kDefaultSensitivity = 63;

NVCFGPropertyJS defaultStick(int keyId, ControllerKind kind) {
    NVCFGPropertyJS stick{.key_id = keyId, .type = StickMode::Joystick, .radius = kDefaultRadius, .start_delay = 0};
    if (kind == ControllerKind::KeyboardMouse) {
        stick.key = "WASD";
        stick.mapping_keys = {{keyboard::kW, "W", direction::kUp},
                              {keyboard::kA, "A", direction::kLeft},
                              {keyboard::kS, "S", direction::kDown},
                              {keyboard::kD, "D", direction::kRight}};
    }
    return stick;
}

NVCFGPropertyKey defaultKey(int keyId, ControllerKind kind) {
    if (kind == ControllerKind::KeyboardMouse && keyId == keyboard::kMouseView) {
        return {.key_id = keyId,
                .type = KeyType::MotionView,
                .senty_x = kDefaultSensitivity,
                .senty_y = kDefaultSensitivity};
    }
    return {.key_id = keyId, .type = KeyType::Click, .sub_type = click_sub_type::kNormal};
}

template <typename Record>
Record movedTo(Record record, Point position) {
    record.x = static_cast<float>(position.x);
    record.y = static_cast<float>(position.y);
    return record;
}

}  // namespace

bool isStickKey(int keyId, ControllerKind kind) {
    return keyId == gamepad::kLeftStick || (keyId == gamepad::kRightStick && kind == ControllerKind::Gamepad);
}

const NVCFGPropertyMacro* macroOf(const NVCFGFloatingItem& icon) {
    return icon.key_type == NVCFGFloatingItem::Record::Macro && icon.propertyMacro ? &*icon.propertyMacro : nullptr;
}

std::optional<Point> macroCenter(const NVCFGPropertyMacro& macro) {
    if (macro.macro_keys.empty()) {
        return std::nullopt;
    }
    return screenPosition({macro.macro_keys.front().x, macro.macro_keys.front().y});
}

void appendProperty(NVCFGEntity& entity, const NVCFGFloatingItem& icon, ControllerKind kind, Point position) {
    if (kind == ControllerKind::KeyboardMouse && icon.key_id == kCustomKey) {
        return;
    }
    if (isStickKey(icon.key_id, kind)) {
        entity.jsList.push_back(movedTo(icon.propertyJS.value_or(defaultStick(icon.key_id, kind)), position));
    } else if (const NVCFGPropertyMacro* macro = macroOf(icon)) {
        entity.macroList.push_back(*macro);
    } else {
        entity.keyList.push_back(movedTo(icon.propertyKey.value_or(defaultKey(icon.key_id, kind)), position));
    }
}

}  // namespace nv
