#include "config/key_catalogue.h"
#include "host/host_game.h"

namespace nv {
namespace {

NVCFGPropertyJS wasdStick() {
    return {.key_id = keyboard::kWasd,
            .key = "WASD",
            .x = 0.2F,
            .y = 0.7F,
            .type = StickMode::Joystick,
            .radius = 64,
            .mapping_keys = {{keyboard::kW, "W", direction::kUp},
                             {keyboard::kA, "A", direction::kLeft},
                             {keyboard::kS, "S", direction::kDown},
                             {keyboard::kD, "D", direction::kRight}}};
}

NVCFGPropertyKey mouseViewKey() {
    return {.key = "MOUSE", .key_id = keyboard::kMouseView, .x = 0.8F, .y = 0.2F, .type = KeyType::MotionView};
}

/// Takes out what only a gamepad can do: its sticks, and the keys that turn the view by motion or the right stick.
void leaveGamepad(NVCFGEntity& entity) {
    entity.old = false;
    entity.jsList.clear();
    for (NVCFGPropertyKey& key : entity.keyList) {
        if (key.type == KeyType::MotionView || key.type == KeyType::RightStickView) {
            key.type = KeyType::Click;
            key.sub_type = click_sub_type::kNormal;
        }
    }
    if (HostGame::isEdgeResetGame()) {
        entity.screen_edge_reset = EdgeReset::AllEdges;
    }
}

}  // namespace

NVCFGEntity NVCFGCenter::gamepadEntity2KeyboardEntity(NVCFGEntity entity) {
    leaveGamepad(entity);
    for (NVCFGPropertyKey& key : entity.keyList) {
        key.key_id = gamepad2Keyboard(key.key_id);
        key.key = getKeyNameByID(key.key_id, ControllerKind::KeyboardMouse);
    }
    entity.jsList.push_back(wasdStick());
    entity.keyList.push_back(mouseViewKey());
    return entity;
}

NVCFGEntity NVCFGCenter::gamepadEntity2bbEntity(NVCFGEntity entity) {
    leaveGamepad(entity);
    for (NVCFGPropertyKey& key : entity.keyList) {
        key.key = getKeyNameByID(key.key_id, ControllerKind::Keypad);
    }
    std::erase_if(entity.keyList, [](const NVCFGPropertyKey& key) { return key.key.empty(); });
    return entity;
}

}  // namespace nv
