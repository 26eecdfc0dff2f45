#include "engine/key_states.h"

#include <span>

namespace nv::engine {
namespace {

using namespace gamepad;

// clang-format off
constexpr std::array<int, 32> gamepadkey_map_to_cfgkey{
    kUp,   kRight, kDown,  kLeft, kA,    kB,     kSelect, kX,
    kY,    kStart, kLB,    kRB,   kLT,   kRT,    kL3,     kR3,
    kC,    kZ,     kM1,    kM2,   kM3,   kM4,    kNoKey,  kNoKey,
    kMenu, kNoKey, kNoKey, kHome, kBack, kNoKey, kNoKey,  kNoKey,
};

struct Combination { int held, pressed, combined; };

constexpr std::array<Combination, 24> CombineKeyMappingTable{{
    {kLT, kA, kLTA},   {kLT, kB, kLTB},   {kLT, kX, kLTX}, {kLT, kY, kLTY},
    {kLT, kRB, kLTRB}, {kLT, kRT, kLTRT}, {kLT, kC, kLTC}, {kLT, kZ, kLTZ},
    {kLB, kA, kLBA},   {kLB, kB, kLBB},   {kLB, kX, kLBX}, {kLB, kY, kLBY},
    {kLB, kRB, kLBRB}, {kLB, kRT, kLBRT}, {kLB, kC, kLBC}, {kLB, kZ, kLBZ},
    {kM1, kA, kM1A},   {kM1, kB, kM1B},   {kM1, kX, kM1X}, {kM1, kY, kM1Y},
    {kM2, kA, kM2A},   {kM2, kB, kM2B},   {kM2, kX, kM2X}, {kM2, kY, kM2Y},
}};
// clang-format on

constexpr std::array<int, 7> kMouseButtons{keyboard::kMouseLeft,     keyboard::kMouseRight,   keyboard::kMouseMiddle,
                                           keyboard::kMouseBackward, keyboard::kMouseForward, keyboard::kWheelUp,
                                           keyboard::kWheelDown};
constexpr std::array<int, 4> kModifiers{keyboard::kCtrl, keyboard::kShift, keyboard::kAlt, keyboard::kWin};

/// The buttons that a stick in key mode presses, by `direction`.
constexpr PerStick<std::array<int, 4>> kStickButtons{{kUp, kRight, kDown, kLeft}, {kY, kB, kA, kX}};
constexpr float kStickButtonThreshold = 0.64F;

constexpr int kMouseViewTicks = 10;
constexpr int kCursorCoolDownTicks = 3;
constexpr float kDiagonal = 0.7F;

void setKeysOfBits(KeySet& keys, std::uint32_t bits, std::span<const int> keyOfBit) {
    for (; bits != 0; bits &= bits - 1) {
        if (const auto bit = static_cast<std::size_t>(std::countr_zero(bits)); bit < keyOfBit.size()) {
            keys.set(keyOfBit[bit]);
        }
    }
}

/// A tie goes to the vertical.
std::size_t kx_js_phase_check(Vector axis) {
    if (std::abs(axis.x) > std::abs(axis.y)) {
        return axis.x > 0 ? direction::kRight : direction::kLeft;
    }
    return axis.y > 0 ? direction::kDown : direction::kUp;
}

void readGamepadKeys(EngineState& engine) {
    KeySet& keys = engine.keys;
    setKeysOfBits(keys, engine.input.T5keystatus, gamepadkey_map_to_cfgkey);
    for (const Side side : {Side::Left, Side::Right}) {
        const Stick& stick = engine.input.sticks[side];
        if (engine.tables.joysticks[side].type == StickMode::Key && stick.magnitude > kStickButtonThreshold) {
            keys.set(kStickButtons[side][kx_js_phase_check(stick.axis)]);
        }
    }
    for (const auto& [held, pressed, combined] : CombineKeyMappingTable) {
        if (keys.contains(held) && engine.tables.usedKeys.contains(combined)) {
            keys.replace(pressed, combined);
        }
    }
}

/// The view key is held while the mouse moves and a little longer, but never while the mouse works the cursor.
bool isMouseTurningView(EngineState& engine) {
    engine.mouse_active_delay_cnt =
        engine.cursor.is_mouse_active ? kCursorCoolDownTicks : std::max(engine.mouse_active_delay_cnt - 1, 0);
    if (engine.mouse_active_delay_cnt > 0) {
        engine.mouse_active = 0;
    } else if (engine.input.mousex != 0 || engine.input.mousey != 0) {
        engine.mouse_active = kMouseViewTicks;
    } else {
        engine.mouse_active = std::max(engine.mouse_active - 1, 0);
    }
    return engine.mouse_active > 0;
}

void readKeyboardKeys(EngineState& engine) {
    KeySet& keys = engine.keys;
    for (const int code : engine.input.usageCodes) {
        if (code != 0) {
            keys.set(code);
        }
    }
    setKeysOfBits(keys, engine.input.mouse_data, kMouseButtons);
    setKeysOfBits(keys, engine.input.modifiers, kModifiers);
    if (isMouseTurningView(engine)) {
        keys.set(keyboard::kMouseView);
    }
}

/// Of two opposite keys the one pressed later wins, and on a tie the negative one.
float axisOfKeys(std::int64_t negativeTicks, std::int64_t positiveTicks) {
    if (positiveTicks > 0 && (negativeTicks == 0 || positiveTicks < negativeTicks)) {
        return 1;
    }
    return negativeTicks > 0 ? -1 : 0;
}

Stick stickOfKeys(const std::array<std::int64_t, 4>& ticks) {
    Vector axis{axisOfKeys(ticks[direction::kLeft], ticks[direction::kRight]),
                axisOfKeys(ticks[direction::kUp], ticks[direction::kDown])};
    if (axis.x != 0 && axis.y != 0) {
        axis = axis * kDiagonal;
    }
    return {.axis = axis, .magnitude = axis.isZero() ? 0.0F : 1.0F, .raw = axis};
}

}  // namespace

void readKeys(EngineState& engine) {
    engine.keys = {};
    if (engine.input.isKeyMouseMode()) {
        readKeyboardKeys(engine);
    } else {
        readGamepadKeys(engine);
    }
    if (engine.slots.find(EventType::Cursor)) {
        engine.keys.set(keyboard::kMouseView, false);
        engine.keys.replace(keyboard::kMouseLeft, kCursorClick);
        engine.keys.replace(kRT, kCursorClick);
    }
}

void driveSticksByKeys(EngineState& engine) {
    const auto& units = engine.tables.joysticks;
    auto& left = engine.directionKeyTicks;
    // The right stick keeps no history, so up and left always win there.
    std::array<std::int64_t, 4> right{};
    for (std::size_t index = 0; index < left.size(); ++index) {
        left[index] = engine.kx_check_key_active(units.left.directionKeys[index]) ? left[index] + 1 : 0;
        right[index] = engine.kx_check_key_active(units.right.directionKeys[index]) ? 1 : 0;
    }
    engine.input.sticks = {stickOfKeys(left), stickOfKeys(right)};
}

}  // namespace nv::engine
