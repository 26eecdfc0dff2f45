#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/records.h"

namespace nv {

/// The key catalogue: the names, labels and pictures of each controller kind's keys, and the conversions between the
/// kinds. `gamepadName` is the controller's Bluetooth name, which tells its model.
class NVCFGCenter {
public:
    /// kNoKey for an unknown name. Names are those of configuration files, compared exactly.
    static int getKeyIDByName(std::string_view name, ControllerKind type);

    /// Empty for an id without a name.
    static std::string getKeyNameByID(int id, ControllerKind type);

    /// The label that the editors show; "未知" for an id without one.
    static std::string getDisplayNameByID(int id, ControllerKind type, std::string_view gamepadName);

    /// Every named key of the kind, ascending.
    static std::vector<int> keyIds(ControllerKind type);

    /// Whether the model has this gamepad key.
    static bool isKeyEnbleByGampad(int id, std::string_view gamepadName);

    /// Tells the second one-handed keypad model from the first.
    static bool isSGTarsel2(std::string_view gamepadName);

    /// The keyboard-mouse key that takes a gamepad key's place, or kNoKey.
    static int gamepad2Keyboard(int id);

    /// The key's picture in the editors. A gamepad or keypad key without one gives the empty name.
    static std::string getDefResNameByKey(int id, ControllerKind type, std::string_view gamepadName);

    /// A gamepad button's palette picture, greyed when not `enable` if it has such a variant. Empty for the sticks.
    static std::string getDefResNameByKey(int id, bool enable);

    /// The key's picture over the game.
    static std::string getApplyedResByKey(int id, ControllerKind type, std::string_view gamepadName);

    /// Moves the keys to their keyboard-mouse counterparts and puts WASD and the mouse view in place of the sticks.
    static NVCFGEntity gamepadEntity2KeyboardEntity(NVCFGEntity entity);

    /// Keeps the keys that the one-handed keypad has, and no stick.
    static NVCFGEntity gamepadEntity2bbEntity(NVCFGEntity entity);

    /// The file names of the legacy configurations, with their extension.
    static std::vector<std::string> getLocalOldCFGFiles();
};

}  // namespace nv
