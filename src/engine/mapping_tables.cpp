#include "engine/mapping_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "platform/core/text.h"

namespace nv::engine {
namespace {

using platform::truncateToInt;

constexpr int kDefaultHoldTime = 2;
constexpr int kShortestSwipe = 10;
constexpr double kTicksPerSecond = 62.5;
/// The cursor sensitivity whose gain is 1.
constexpr float kUnitCursorSensitivity = 32;

int byte(int value) {
    return value & 0xFF;
}

float byteValue(int value) {
    return static_cast<float>(byte(value));
}

float signedByteValue(int value) {
    return static_cast<std::int8_t>(value);
}

/// On a grid of 256 steps. The far edge stays on the last step.
Vector unitPosition(float x, float y) {
    const auto onGrid = [](float value) { return byteValue(std::clamp(truncateToInt(value * 256), 0, 255)) / 256; };
    return {onGrid(x), onGrid(y)};
}

template <typename T>
std::span<const T> firstOf(const std::vector<T>& list, std::size_t count) {
    return {list.data(), std::min(count, list.size())};
}

KeyEventRecord eventAt(EventType type, float x, float y) {
    const Vector center = unitPosition(x, y);
    return {.type = type, .center = center, .position = center};
}

class Compiler {
public:
    Compiler(MappingTables& tables, float aspect) : tables_(tables), aspect_(aspect) {}

    void load(const NVCFGEntity& entity) {
        loadCFGScreenEdgeReset(entity.screen_edge_reset);
        for (const auto& key : entity.keyList) {
            loadCFGKey(key);
        }
        for (const auto& stick : entity.jsList) {
            loadCFGJS(stick);
        }
        loadCFGMouse(entity.mouseSetting.value_or(NVCFGPropertyMouse{}));
        for (const auto& macro : entity.macroList) {
            loadCFGMacro(macro);
        }
    }

private:
    /// A pair of settings as a gain that covers the same distance on both axes. Each comes as it plays (`played...`),
    /// within a signed byte.
    Vector gain(int x, int y, float divisor) const {
        return Vector{signedByteValue(x) * aspect_, signedByteValue(y)} / divisor;
    }

    int useKey(int key) {
        tables_.usedKeys.set(byte(key));
        return byte(key);
    }

    void kx_set_keytable(KeyEventRecord event, int key) {
        if (keyCount_ == MappingTables::kCapacity) {
            return;
        }
        event.key = useKey(key);
        tables_.hasCancelSkillKey |= event.clickMode == ClickMode::CancelSkill;
        tables_.LUTKey[keyCount_++] = event;
    }

    void loadCFGScreenEdgeReset(EdgeReset setting) {
        const auto mode = static_cast<EdgeReset>(byte(static_cast<int>(setting)));
        tables_.screen_edge_reset_mode = mode <= EdgeReset::AllEdges ? mode : EdgeReset::Off;
    }

    static KeyEventRecord click(const NVCFGPropertyKey& key) {
        using namespace click_sub_type;
        KeyEventRecord event = eventAt(EventType::Click, key.x, key.y);
        event.clickMode = key.sub_type == kRapid ? ClickMode::Press : static_cast<ClickMode>(byte(key.sub_type));
        if (key.sub_type == kContinuous) {
            event.holdTime = kDefaultHoldTime;
            event.gapTime = byte(truncateToInt(kTicksPerSecond / std::max(key.click_times, 1) - kDefaultHoldTime));
        } else if (key.sub_type >= kPress && key.sub_type <= kRapid) {
            event.holdTime = key.duration < 0 ? kDefaultHoldTime : byte(key.duration);
        }
        return event;
    }

    /// Of a key or of a macro step.
    KeyEventRecord swipe(const auto& record) const {
        const double angle = record.angle * std::numbers::pi / 180;
        KeyEventRecord event = eventAt(EventType::Swipe, record.x, record.y);
        event.workTime = std::max(byte(record.duration), kShortestSwipe);
        const float steps = 2.7F + static_cast<float>(event.workTime - kShortestSwipe);
        const int range = playedLength(record.range);
        event.speed =
            gain(truncateToInt(std::sin(angle) * range), truncateToInt(-std::cos(angle) * range), steps * 128);
        return event;
    }

    /// Of a key or of a macro step.
    KeyEventRecord link(const auto& record, Side side) const {
        KeyEventRecord event = eventAt(linkTypeOf(side), record.x, record.y);
        const int radius = playedLength(record.radius);
        event.speed = gain(radius, radius, 256);
        event.linkFlags = byte(record.js_link);
        return event;
    }

    KeyEventRecord motion(const NVCFGPropertyKey& key, EventType type) const {
        KeyEventRecord event = eventAt(type, key.x, key.y);
        event.speed = gain(playedSensitivity(key.senty_x), playedSensitivity(key.senty_y), 64);
        if (type == EventType::MotionView) {
            event.followsViewStick = byte(key.sub_type) != view_sub_type::kWithoutRightStick;
        } else {
            event.speedy_gua = signedByteValue(playedAssist(key.speedy_gua)) / 6400;
        }
        return event;
    }

    void loadCFGKey(const NVCFGPropertyKey& key) {
        switch (key.type) {
            case KeyType::Click:
                return kx_set_keytable(click(key), key.key_id);
            case KeyType::Swipe:
                return kx_set_keytable(swipe(key), key.key_id);
            case KeyType::MotionView:
                return kx_set_keytable(motion(key, EventType::MotionView), key.key_id);
            case KeyType::MotionShoot:
                return kx_set_keytable(motion(key, EventType::MotionShoot), key.key_id);
            case KeyType::LeftStickLink:
            case KeyType::SmartStickLink:
                return kx_set_keytable(link(key, Side::Left), key.key_id);
            case KeyType::RightStickLink:
            case KeyType::MapView:
            case KeyType::RightStickView:
                return kx_set_keytable(link(key, Side::Right), key.key_id);
            default:
                return;
        }
    }

    void loadCFGJS(const NVCFGPropertyJS& stick) {
        if (stick.key_id != gamepad::kLeftStick && stick.key_id != gamepad::kRightStick) {
            return;
        }
        const Side side = stick.key_id == gamepad::kLeftStick ? Side::Left : Side::Right;
        const float radius = byteValue(playedLength(stick.radius)) / 256;
        JoystickUnit unit{.type = stick.type, .center = unitPosition(stick.x, stick.y)};
        if (side == Side::Left && stick.type != StickMode::View) {
            unit.directionKeys = {keyboard::kW, keyboard::kD, keyboard::kS, keyboard::kA};
        }
        switch (stick.type) {
            case StickMode::Joystick:
                unit.unit_r = radius;
                unit.unit_ban_r = byteValue(playedResetRadius(stick.ban)) / 128;
                unit.start_delay_const = byte(std::max(stick.start_delay, 0));
                unit.shieldKey = stick.shield_key ? useKey(stick.shield_key->key_id) : kNoKey;
                loadJSRadiusLinks(unit, stick.r_link_keys);
                loadJSMappingKeys(unit, stick.mapping_keys);
                break;
            case StickMode::View:
                unit.speed = gain(playedStickSensitivity(stick.senty_x), playedStickSensitivity(stick.senty_y), 1280);
                loadJSRadiusLinks(unit, stick.r_link_keys);
                break;
            case StickMode::Direction:
                unit.unit_r = radius;
                break;
            case StickMode::Key:
                break;
            default:
                return;
        }
        tables_.joysticks[side] = unit;
    }

    void loadJSRadiusLinks(JoystickUnit& unit, const std::vector<NVCFGSubPropertyJSLinkKey>& list) {
        auto* place = unit.switches.begin();
        for (const auto& entry : firstOf(list, unit.switches.size())) {
            *place++ = {useKey(entry.key_id), byteValue(playedSwitchRadius(entry.radius)) / 256};
        }
    }

    void loadJSMappingKeys(JoystickUnit& unit, const std::vector<NVCFGSubPropertyKey>& list) {
        constexpr std::size_t kMostEntries = 5;
        for (const auto& entry : firstOf(list, kMostEntries)) {
            if (entry.sub_type >= direction::kUp && entry.sub_type <= direction::kLeft) {
                unit.directionKeys[static_cast<std::size_t>(entry.sub_type)] = useKey(entry.key_id);
            }
        }
    }

    void loadCFGMouse(const NVCFGPropertyMouse& mouse) {
        const auto keysOf = [this](const std::vector<NVCFGSubPropertyKey>& list) {
            constexpr std::size_t kMostKeys = 4;
            KeySet keys;
            for (const auto& entry : firstOf(list, kMostKeys)) {
                keys.set(useKey(entry.key_id));
            }
            return keys;
        };
        const int sensitivity = playedCursorSensitivity(mouse.senty);
        tables_.MouseCtrl = {keysOf(mouse.turn_on), keysOf(mouse.turn_off), keysOf(mouse.hold),
                             gain(sensitivity, sensitivity, kUnitCursorSensitivity)};
    }

    std::optional<KeyEventRecord> macroAction(const NVCFGSubPropertyMacro& step) const {
        switch (step.type) {
            case MacroActionType::Tap:
                return eventAt(EventType::Click, step.x, step.y);
            case MacroActionType::Swipe:
                return swipe(step);
            case MacroActionType::LeftStickLink:
                return link(step, Side::Left);
            case MacroActionType::RightStickLink:
                return link(step, Side::Right);
            default:
                return std::nullopt;
        }
    }

    void loadCFGMacro(const NVCFGPropertyMacro& macro) {
        const auto steps = firstOf(macro.macro_keys, MappingTables::kCapacity - stepCount_);
        // A macro without steps must not start the next macro's.
        const int first = steps.empty() ? kNoStep : static_cast<int>(stepCount_);
        const auto trigger = static_cast<MacroTrigger>(byte(static_cast<int>(macro.type)));
        kx_set_keytable({.type = EventType::Macro,
                         .macro = {.nextStep = first, .trigger = trigger, .stopKey = byte(macro.key_id_cancel)}},
                        macro.key_id);

        for (const auto& step : steps) {
            KeyEventRecord& entry = tables_.MacroKey[stepCount_++];
            const auto action = macroAction(step);
            if (!action) {
                continue;
            }
            const int afterLast = macro.type == MacroTrigger::HoldLoop ? first : kNoStep;
            entry = *action;
            entry.type = EventType::Macro;
            entry.workTime = std::max(action->workTime, byte(step.duration));
            entry.macro = {.action = action->type,
                           .waitTime = byte(step.wait_time),
                           .nextStep = &step == &macro.macro_keys.back() ? afterLast : static_cast<int>(stepCount_)};
        }
    }

    MappingTables& tables_;
    float aspect_;
    std::size_t keyCount_ = 0;
    std::size_t stepCount_ = 0;
};

}  // namespace

MappingTables compile(const NVCFGEntity& entity, float aspect) {
    MappingTables tables;
    Compiler(tables, aspect).load(entity);
    return tables;
}

}  // namespace nv::engine
