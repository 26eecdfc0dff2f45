#include "hub/link/report_decoder.h"

#include <algorithm>

#include "config/key_ids.h"
#include "config/preferences.h"

namespace nv {

/// When a key is posted. A key that closes the menu waits for its release, so that its press never reaches the game.
enum class ReportDecoder::Trigger { OnPress, OnRelease, WhileHeld, MenuHotKey, IconHotKey };

/// Where a report has a key: as one bit of the byte for a gamepad, as the byte's whole value for a keyboard or mouse.
struct ReportDecoder::KeyRule {
    int key;
    std::size_t byte;
    std::uint8_t value;
    Trigger trigger = Trigger::WhileHeld;
};

namespace {

constexpr std::size_t kUsageByte = 5;
constexpr std::size_t kModifierByte = 8;
constexpr std::size_t kMouseByte = 9;

constexpr std::uint8_t bit(int number) {
    return static_cast<std::uint8_t>(1 << number);
}

}  // namespace

void ReportDecoder::decode(const InputReport& report) {
    if (report.kind() == ControllerKind::KeyboardMouse) {
        updateKeyWithByte5(report);
    } else {
        updateKeyWithByte4(report);
    }
}

void ReportDecoder::reset() {
    gamepadKeys_.reset();
    keyboardKeys_.reset();
}

void ReportDecoder::updateKeyWithByte4(const InputReport& report) {
    using enum Trigger;
    using namespace gamepad;
    static constexpr KeyRule kRules[] = {
        {kSelect, 4, bit(6), MenuHotKey},
        {kL3, 5, bit(6), IconHotKey},
        {kLT, 5, bit(4)},
        {kLB, 5, bit(2), OnPress},
        {kRT, 5, bit(5)},
        {kRB, 5, bit(3), OnRelease},
        {kUp, 4, bit(0)},
        {kLeft, 4, bit(3)},
        {kRight, 4, bit(1)},
        {kDown, 4, bit(2)},
        {kY, 5, bit(0), OnRelease},
        {kX, 4, bit(7), OnRelease},
        {kA, 4, bit(4), OnRelease},
        {kB, 4, bit(5), OnRelease},
        {kStart, 5, bit(1)},
        {kR3, 5, bit(7)},
        {kBack, 8, bit(4)},
        {kHome, 8, bit(3)},
        {kMenu, 8, bit(0)},
        {kC, 9, bit(0)},
        {kZ, 9, bit(1)},
        {kM1, 9, bit(2)},
        {kM2, 9, bit(3)},
        {kM3, 9, bit(4)},
        {kM4, 9, bit(5)},
    };
    for (const KeyRule& rule : kRules) {
        updateKey(rule.key, rule.trigger, (report.bytes[rule.byte] & rule.value) != 0, gamepadKeys_);
    }
}

/// Only the first of the report's five keys counts, and a combination of modifiers or of mouse buttons is no key.
void ReportDecoder::updateKeyWithByte5(const InputReport& report) {
    using enum Trigger;
    using namespace keyboard;
    static constexpr KeyRule kRules[] = {
        {kF2, kUsageByte, kF2, MenuHotKey},      {kF1, kUsageByte, kF1, IconHotKey},
        {kN1, kUsageByte, kN1, OnRelease},       {kN2, kUsageByte, kN2, OnRelease},
        {kN3, kUsageByte, kN3, OnRelease},       {kN4, kUsageByte, kN4, OnRelease},
        {kCtrl, kModifierByte, bit(0)},          {kShift, kModifierByte, bit(1)},
        {kAlt, kModifierByte, bit(2)},           {kWin, kModifierByte, bit(3)},
        {kMouseLeft, kMouseByte, 0x81, OnPress}, {kMouseRight, kMouseByte, 0x82, OnPress},
        {kMouseMiddle, kMouseByte, 0x84},        {kMouseForward, kMouseByte, 0x90},
        {kMouseBackward, kMouseByte, 0x88},      {kWheelUp, kMouseByte, 0xA0},
        {kWheelDown, kMouseByte, 0xC0},
    };
    const int usage = report.bytes[kUsageByte];
    const auto isRuleOfUsage = [usage](const KeyRule& rule) { return rule.byte == kUsageByte && rule.value == usage; };
    if (usage != 0 && std::ranges::none_of(kRules, isRuleOfUsage)) {
        preferences().keyEvents().postNotificationKeyEvent(usage);
    }
    for (const KeyRule& rule : kRules) {
        updateKey(rule.key, rule.trigger, report.bytes[rule.byte] == rule.value, keyboardKeys_);
    }
}

void ReportDecoder::updateKey(int key, Trigger trigger, bool down, KeysDown& keysDown) {
    const bool wasDown = keysDown[key];
    keysDown[key] = down;
    const bool triggered = trigger == Trigger::WhileHeld   ? down
                           : trigger == Trigger::OnRelease ? wasDown && !down
                                                           : down && !wasDown;
    if (!triggered) {
        return;
    }
    const KeyEvents& capture = preferences().keyEvents();
    if (capture.enablePostKeyEvent()) {
        capture.postNotificationKeyEvent(key);
    } else if (trigger == Trigger::MenuHotKey && !checkKeyUsed(key)) {
        delegate_.onSelecteButtonOn();
    } else if (trigger == Trigger::IconHotKey && !checkKeyUsed(key)) {
        delegate_.onThumbLButtonOn();
    }
}

bool ReportDecoder::checkKeyUsed(int key) {
    const NVCFGEntity* working = preferences().library().getCurrentNVC();
    return working && std::ranges::find(working->keyList, key, &NVCFGPropertyKey::key_id) != working->keyList.end();
}

}  // namespace nv
