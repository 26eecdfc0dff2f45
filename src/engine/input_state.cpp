#include "engine/input_state.h"

#include <algorithm>

namespace nv::engine {
namespace {

constexpr float kCountsPerTurn = 720;
constexpr float kStickCentre = 128;
constexpr float kFullDeflection = 0.9F;
constexpr float kDeadZone = 0.16F;
constexpr float kLiveZone = 0.84F;
constexpr float kGain = 1.2F;

int signed12(int bits) {
    return (bits & 0x800) != 0 ? bits - 0x1000 : bits;
}

/// Two signed 12-bit numbers packed into three bytes.
void readMovement(GamepadGenericData& input, const std::uint8_t* bytes) {
    input.mousex = signed12(bytes[0] | (bytes[1] & 0x0F) << 8);
    input.mousey = signed12(bytes[1] >> 4 | bytes[2] << 4);
}

Stick T5_joystick_data_reshape(std::uint8_t xByte, std::uint8_t yByte) {
    const Vector parsed =
        Vector{static_cast<float>(xByte) - kStickCentre, static_cast<float>(yByte) - kStickCentre} / kStickCentre;
    const float magnitude = parsed.length();
    Stick stick{.raw = parsed / std::max(magnitude, kFullDeflection)};
    if (magnitude > kDeadZone) {
        const Vector gained = parsed * kGain / kLiveZone * (magnitude - kDeadZone) / magnitude;
        stick.axis = {std::clamp(gained.x, -1.0F, 1.0F), std::clamp(gained.y, -1.0F, 1.0F)};
        stick.magnitude = stick.axis.length();
        if (stick.magnitude > 1) {
            stick.axis = stick.axis / stick.magnitude;
            stick.magnitude = 1;
        }
    }
    return stick;
}

}  // namespace

void GamepadGenericData::T5_data_generic_parse(const InputBuffer& buffer) {
    const auto& bytes = buffer.data_buf;
    *this = {.sticks = sticks};
    if (bytes[1] != InputBuffer::kMarker) {
        return;
    }
    const std::uint8_t kind = bytes[2];
    if (kind == InputBuffer::kKeyboardMouse) {
        mouse_data = bytes[3];
        modifiers = bytes[4];
        std::copy_n(&bytes[5], usageCodes.size(), usageCodes.begin());
        readMovement(*this, &bytes[10]);
        sticks = {};
    } else if (kind == InputBuffer::kGamepad || kind == InputBuffer::kBasicGamepad) {
        T5keystatus = bytes[9] | bytes[10] << 8;
        if (kind == InputBuffer::kGamepad) {
            T5keystatus |= bytes[7] << 16 | (bytes[8] & 0x7F) << 24;
        }
        // A gamepad reports its motion all the time; it counts only while a button is held.
        if (kind == InputBuffer::kBasicGamepad || T5keystatus != 0) {
            readMovement(*this, &bytes[4]);
        }
        sticks = {T5_joystick_data_reshape(bytes[17], bytes[19]), T5_joystick_data_reshape(bytes[21], bytes[22])};
    }
}

Vector GamepadGenericData::motion() const {
    return Vector{static_cast<float>(mousex), static_cast<float>(mousey)} / kCountsPerTurn;
}

}  // namespace nv::engine
