#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "config/controller_kind.h"
#include "config/key_ids.h"

/// The records of a mapping configuration: plain values that check nothing. A stored file can put any int into any
/// field, the enumerations included.
///
/// Positions are those of a control's centre: x as a fraction of the screen's longer side, y of the shorter side.
/// A key is named twice, by `key` (its name in files) and by `key_id`, in the space of the entity's controller kind.
namespace nv {

/// The value of an int field that is not set.
inline constexpr int kNotSet = -1;

/// How fast the view moves when its sensitivity is not set.
inline constexpr int kDefaultSensitivity = 32;

/// How fast the cursor moves when its sensitivity is not set: the middle of the range that its sheet offers.
inline constexpr int kDefaultCursorSensitivity = 63;

/// How far a stick's radius-switch key reaches when its radius is not set.
inline constexpr int kDefaultSwitchRadius = 40;

/// The strongest radius, sensitivity, swipe length or shooting assist that a sheet offers, and so the strongest that
/// plays: a stronger stored value plays as this, as its sheet shows it. The engine reads the `senty_x` and `senty_y` of
/// a key or a view stick, the cursor's `senty`, the `range` and `radius` of a key or a macro step and a shooting key's
/// `speedy_gua` as a signed byte, where a stronger value would turn backwards; and a stick's `radius`, the `radius` of
/// its switch keys and its reset radius `ban` as an unsigned byte, where one beyond 255 would wrap round.
inline constexpr int kStrongest = 127;

/// The weakest radius, sensitivity or swipe length that a sheet offers.
inline constexpr int kWeakest = 1;

/// A strength of nothing: a sensitivity or a switch radius that stops the movement, an assist or a reset radius that
/// is off.
inline constexpr int kNoStrength = 0;

/// What a stored strength means in play and on its sheet: `unset` when it is below `least`, never beyond the strongest.
/// A stored file keeps what it holds until the player confirms a change.
constexpr int playedStrength(int stored, int least, int unset) {
    return stored < least ? unset : std::min(stored, kStrongest);
}

/// What a motion key's stored sensitivity means in play.
constexpr int playedSensitivity(int stored) {
    return playedStrength(stored, kWeakest, kDefaultSensitivity);
}

/// What a view stick's stored sensitivity means in play.
constexpr int playedStickSensitivity(int stored) {
    return playedStrength(stored, kNoStrength, kDefaultSensitivity);
}

/// What the cursor's stored sensitivity means in play.
constexpr int playedCursorSensitivity(int stored) {
    return playedStrength(stored, kWeakest, kDefaultCursorSensitivity);
}

/// What a radius-switch key's stored radius means in play.
constexpr int playedSwitchRadius(int stored) {
    return playedStrength(stored, kNoStrength, kDefaultSwitchRadius);
}

/// What a stored swipe length, stick radius or stick link radius means in play: the nearest that its sheet offers.
constexpr int playedLength(int stored) {
    return playedStrength(stored, kWeakest, kWeakest);
}

/// What a shooting key's stored assist means in play: none while it is not set.
constexpr int playedAssist(int stored) {
    return playedStrength(stored, kNoStrength, kNoStrength);
}

/// What a joystick's stored reset radius means in play: none while it is not set.
constexpr int playedResetRadius(int stored) {
    return playedStrength(stored, kNoStrength, kNoStrength);
}

enum class KeyType {
    None = 0,
    Click = 1,
    Swipe = 2,
    MotionView = 3,
    MotionShoot = 4,
    LeftStickLink = 5,
    RightStickLink = 6,
    SmartStickLink = 7,
    MapView = 8,
    RightStickView = 10,
};

/// `sub_type` of a click key.
namespace click_sub_type {
enum : int {
    kNormal = 0,
    kContinuous = 1,
    kCancelSkill = 2,
    kAttack = 3,
    kPress = 4,
    kRelease = 5,
    kPressRelease = 6,
    kRapid = 7,
};
}  // namespace click_sub_type

/// `sub_type` of a motion view key. The keyboard's mouse-view key leaves it unset.
namespace view_sub_type {
enum : int { kWithRightStick = 0, kWithoutRightStick = 1 };
}  // namespace view_sub_type

/// `sub_type` of a stick's direction key.
namespace direction {
enum : int { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };
}  // namespace direction

/// `js_link` is the base value of the key's type plus any of the flags.
namespace stick_link {
inline constexpr int kPlainBase = 0;
inline constexpr int kMapViewBase = 1;
inline constexpr int kRightStickViewBase = 5;
inline constexpr int kSmartBase = 8;

inline constexpr int kReverse = 2;
inline constexpr int kExclusive = 4;
/// Map view keys only.
inline constexpr int kStickMoveOnly = 16;
}  // namespace stick_link

enum class StickMode { None = 0, Joystick = 1, Key = 2, View = 4, Direction = 6 };

enum class MacroTrigger { Press = 0, Release = 1, HoldLoop = 2 };

enum class MacroActionType { None = 0, Tap = 1, Swipe = 2, LeftStickLink = 5, RightStickLink = 6 };

/// At which screen edges a view or stick touch is brought back to its origin.
enum class EdgeReset { Off = 0, LeftRight = 1, TopBottom = 2, AllEdges = 3 };

/// How the working configurations were last set.
enum class ModifyState {
    NotSet = -1,
    /// By an import or a save-as.
    Saved = 0,
    /// By the editor, and not saved under a name since.
    Edited = 1,
};

/// A reference to a key: a stick's direction or shield key, or a key that switches the cursor.
struct NVCFGSubPropertyKey {
    int key_id = 0;
    std::string key{};
    /// The direction of a direction key; without meaning elsewhere.
    int sub_type = kNotSet;

    bool operator==(const NVCFGSubPropertyKey&) const = default;
};

/// A key that gives a stick another radius (in view mode, another sensitivity) while it is held.
struct NVCFGSubPropertyJSLinkKey {
    int key_id = 0;
    std::string key{};
    int radius = 0;

    bool operator==(const NVCFGSubPropertyJSLinkKey&) const = default;
};

/// One step of a macro.
struct NVCFGSubPropertyMacro {
    float x = 0;
    float y = 0;
    MacroActionType type = MacroActionType::None;
    /// The wait after the previous step.
    int wait_time = 0;
    int duration = 0;
    int angle = kNotSet;
    int range = kNotSet;
    int js_link = kNotSet;
    int radius = kNotSet;

    bool operator==(const NVCFGSubPropertyMacro&) const = default;
};

/// One mapped button.
struct NVCFGPropertyKey {
    std::string key{};
    int key_id = 0;
    float x = 0;
    float y = 0;
    KeyType type = KeyType::None;
    int sub_type = kNotSet;
    /// The key's icon is shown over the game only when this is 1.
    int show = 1;
    int senty_x = kNotSet;
    int senty_y = kNotSet;
    /// The assist-shoot value of a motion shoot key.
    int speedy_gua = kNotSet;
    /// The rate of a continuous click.
    int click_times = kNotSet;
    /// A swipe's direction in degrees, clockwise from up, and its length.
    int angle = kNotSet;
    int range = kNotSet;
    int duration = kNotSet;
    int js_link = kNotSet;
    /// The radius of the linked stick's area.
    int radius = kNotSet;

    bool operator==(const NVCFGPropertyKey&) const = default;
};

/// One mapped stick, or the keyboard's WASD group.
struct NVCFGPropertyJS {
    int key_id = 0;
    std::string key{};
    float x = 0;
    float y = 0;
    StickMode type = StickMode::None;
    int radius = 0;
    int senty_x = kNotSet;
    int senty_y = kNotSet;
    /// The reset radius of the joystick mode.
    int ban = kNotSet;
    int start_delay = kNotSet;
    /// Suppresses the stick's movement while it is held.
    std::optional<NVCFGSubPropertyKey> shield_key{};
    std::vector<NVCFGSubPropertyJSLinkKey> r_link_keys{};
    /// The direction keys.
    std::vector<NVCFGSubPropertyKey> mapping_keys{};

    bool operator==(const NVCFGPropertyJS&) const = default;
};

/// How the fly-mouse cursor is switched and how fast it moves. A toggle key is in both `turn_on` and `turn_off`.
struct NVCFGPropertyMouse {
    int senty = kNotSet;
    std::vector<NVCFGSubPropertyKey> turn_on{};
    std::vector<NVCFGSubPropertyKey> turn_off{};
    std::vector<NVCFGSubPropertyKey> hold{};

    bool operator==(const NVCFGPropertyMouse&) const = default;
};

struct NVCFGPropertyMacro {
    int key_id = 0;
    std::string key{};
    MacroTrigger type = MacroTrigger::Press;
    /// The stop key.
    int key_id_cancel = kNoStopKey;
    std::string key_cancel{};
    std::vector<NVCFGSubPropertyMacro> macro_keys{};

    bool operator==(const NVCFGPropertyMacro&) const = default;
};

/// One named configuration.
struct NVCFGEntity {
    /// Marks a placeholder that holds only the title of a legacy file. Never stored.
    bool old = false;
    std::string title{};
    std::string desc{};
    EdgeReset screen_edge_reset = EdgeReset::Off;
    std::vector<NVCFGPropertyKey> keyList{};
    std::vector<NVCFGPropertyJS> jsList{};
    std::optional<NVCFGPropertyMouse> mouseSetting{};
    std::vector<NVCFGPropertyMacro> macroList{};

    bool operator==(const NVCFGEntity&) const = default;
};

/// The content of one configuration file. In each list the first entity is the working configuration and the others
/// are the saved ones, found by title.
struct NVCFGEntityList {
    ModifyState modify = ModifyState::NotSet;
    std::vector<NVCFGEntity> gamepadList{};
    std::vector<NVCFGEntity> keydMosList{};
    std::vector<NVCFGEntity> v1List{};

    std::vector<NVCFGEntity>& listFor(ControllerKind kind) {
        return kind == ControllerKind::Gamepad         ? gamepadList
               : kind == ControllerKind::KeyboardMouse ? keydMosList
                                                       : v1List;
    }
    const std::vector<NVCFGEntity>& listFor(ControllerKind kind) const {
        return const_cast<NVCFGEntityList*>(this)->listFor(kind);
    }

    bool hasUnsavedEdit() const { return modify >= ModifyState::Edited; }

    bool operator==(const NVCFGEntityList&) const = default;
};

}  // namespace nv
