#include "driver/controller_state.h"

#include <algorithm>
#include <optional>

#include "common/failure.h"
#include "config/key_catalogue.h"
#include "config/key_ids.h"
#include "platform/core/text.h"

namespace nv::sandbox {
namespace {

constexpr std::size_t kReportSize = 14;
constexpr int kBitsPerByte = 8;

// The bytes of a report. A gamepad's first four are its sticks.
constexpr int kBasicButtonsByte = 4;
constexpr int kSystemButtonsByte = 8;
constexpr int kExtraButtonsByte = 9;
/// The other four key codes stand before it.
constexpr int kFirstKeyCodeByte = 5;
constexpr int kModifiersByte = 8;
constexpr int kMouseButtonsByte = 9;
constexpr int kDeltasByte = 11;

constexpr std::uint8_t kKeyboardMarker = 0x80;

struct ReportBit {
    int byte;
    int bit;
};

struct KeyBit {
    int id;
    ReportBit place;
};

constexpr std::array kSystemBits{
    KeyBit{gamepad::kMenu, {kSystemButtonsByte, 0}},
    KeyBit{gamepad::kHome, {kSystemButtonsByte, 3}},
    KeyBit{gamepad::kBack, {kSystemButtonsByte, 4}},
};

constexpr std::array kKeyboardBits{
    KeyBit{keyboard::kCtrl, {kModifiersByte, 0}},
    KeyBit{keyboard::kShift, {kModifiersByte, 1}},
    KeyBit{keyboard::kAlt, {kModifiersByte, 2}},
    KeyBit{keyboard::kWin, {kModifiersByte, 3}},
    KeyBit{keyboard::kMouseLeft, {kMouseButtonsByte, 0}},
    KeyBit{keyboard::kMouseRight, {kMouseButtonsByte, 1}},
    KeyBit{keyboard::kMouseMiddle, {kMouseButtonsByte, 2}},
    KeyBit{keyboard::kMouseBackward, {kMouseButtonsByte, 3}},
    KeyBit{keyboard::kMouseForward, {kMouseButtonsByte, 4}},
    KeyBit{keyboard::kWheelUp, {kMouseButtonsByte, 5}},
    KeyBit{keyboard::kWheelDown, {kMouseButtonsByte, 6}},
};

std::optional<ReportBit> findBit(std::span<const KeyBit> table, int id) {
    const auto found = std::ranges::find(table, id, &KeyBit::id);
    return found == table.end() ? std::nullopt : std::optional(found->place);
}

std::optional<ReportBit> gamepadBit(int id) {
    if (id >= gamepad::kUp && id <= gamepad::kR3) {
        return ReportBit{kBasicButtonsByte + id / kBitsPerByte, id % kBitsPerByte};
    }
    if (id >= gamepad::kC && id <= gamepad::kM4) {
        return ReportBit{kExtraButtonsByte, id - gamepad::kC};
    }
    return findBit(kSystemBits, id);
}

bool isKeyCode(int id) {
    return id >= keyboard::kA && id <= keyboard::kNumDelete;
}

void setBit(platform::Bytes& report, ReportBit place) {
    report[place.byte] |= 1U << place.bit;
}

}  // namespace

void ControllerState::setKey(std::string_view name, bool pressed) {
    const int id = NVCFGCenter::getKeyIDByName(name, kind_);
    if (id == kNoKey) {
        throw badInput("this controller has no key " + std::string(name));
    }
    const bool isKeyboard = kind_ == ControllerKind::KeyboardMouse;
    if (isKeyboard ? isKeyCode(id) || findBit(kKeyboardBits, id) : gamepadBit(id).has_value()) {
        setKey(id, pressed);
        return;
    }
    const auto keys = platform::split(NVCFGCenter::getDisplayNameByID(id, kind_, ""), "+");
    if (keys.size() != 2) {
        throw badInput(std::string(name) + " is no button");
    }
    for (const std::string& key : keys) {
        setKey(key, pressed);
    }
}

void ControllerState::setKey(int id, bool pressed) {
    if (!pressed) {
        std::erase(held_, id);
    } else if (std::ranges::find(held_, id) == held_.end()) {
        held_.push_back(id);
    }
}

void ControllerState::setStick(Stick stick, std::uint8_t x, std::uint8_t y) {
    if (kind_ == ControllerKind::KeyboardMouse || (kind_ == ControllerKind::Keypad && stick == Stick::Right)) {
        throw badInput("this controller has no such stick");
    }
    const std::size_t first = stick == Stick::Left ? 0 : 2;
    sticks_[first] = x;
    sticks_[first + 1] = y;
}

platform::Bytes ControllerState::report(int dx, int dy) const {
    platform::Bytes report(kReportSize);
    if (kind_ == ControllerKind::KeyboardMouse) {
        writeKeyboard(report);
    } else {
        writeGamepad(report);
    }
    // Two signed numbers of twelve bits, the low bits first.
    constexpr int kDeltaBits = 12;
    constexpr unsigned kDeltaMask = (1U << kDeltaBits) - 1;
    const unsigned deltas = (dx & kDeltaMask) | (dy & kDeltaMask) << kDeltaBits;
    for (std::size_t byte = kDeltasByte; byte < kReportSize; ++byte) {
        report[byte] = static_cast<std::uint8_t>(deltas >> (byte - kDeltasByte) * kBitsPerByte);
    }
    return report;
}

void ControllerState::writeGamepad(platform::Bytes& report) const {
    std::ranges::copy(sticks_, report.begin());
    for (const int id : held_) {
        if (const auto place = gamepadBit(id)) {
            setBit(report, *place);
        }
    }
}

void ControllerState::writeKeyboard(platform::Bytes& report) const {
    report[kMouseButtonsByte] = kKeyboardMarker;
    int codeByte = kFirstKeyCodeByte;
    for (const int id : held_) {
        if (const auto place = findBit(kKeyboardBits, id)) {
            setBit(report, *place);
        } else if (codeByte > 0) {
            report[codeByte--] = static_cast<std::uint8_t>(id);
        }
    }
}

}  // namespace nv::sandbox
