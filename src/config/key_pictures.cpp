#include "config/key_pictures.h"

#include <algorithm>
#include <optional>

#include "config/key_catalogue.h"
#include "platform/core/text.h"

namespace nv {
namespace {

/// How the picture names of one style are formed around a key's word.
struct NameFamily {
    std::string_view gamepadPrefix;
    std::string_view keyboardPrefix;
    /// Stands in for a keyboard key without a picture.
    std::string_view fallback;
    bool hasStateSuffix;
};

constexpr NameFamily kFront{"vantamap_gp_front_", "vantamap_km_front_", "vantamap_front_def", true};
constexpr NameFamily kApplied{"vantamap_gp_after_", "vantamap_km_after_", "vantamap_after_def", false};

constexpr std::string_view kNormalSuffix = "_normal";
constexpr std::string_view kDisabledSuffix = "_disable";

/// The keyboard keys whose word is not made from their name.
constexpr std::pair<int, std::string_view> kKeyboardWords[] = {
    {keyboard::kEscape, "esc"},
    {keyboard::kBackspace, ""},
    {keyboard::kMinus, "minussign"},
    {keyboard::kQuotationMark, "quotationmarks"},
    {keyboard::kNumStar, "numasterisk"},
    {keyboard::kNumMinus, "numminussign"},
    {keyboard::kMouseLeft, "leftmouse"},
    {keyboard::kMouseRight, "rightmouse"},
    {keyboard::kMouseMiddle, "middlemouse"},
    {keyboard::kWheelUp, "middleupmouse"},
    {keyboard::kWheelDown, "middledownmouse"},
    {keyboard::kWasd, "asdw"},
};

bool isStick(int id) {
    return id == gamepad::kLeftStick || id == gamepad::kRightStick;
}

std::optional<std::string> wordFromName(int id, ControllerKind kind) {
    const std::string name = NVCFGCenter::getKeyNameByID(id, kind);
    if (name.empty()) {
        return std::nullopt;
    }
    return platform::replaceAll(platform::lowercased(name), "_", "");
}

std::optional<std::string> keyboardWord(int id) {
    for (const auto& [key, word] : kKeyboardWords) {
        if (key == id) {
            return std::string(word);
        }
    }
    if (id >= keyboard::kN1 && id <= keyboard::kN0) {
        return NVCFGCenter::getDisplayNameByID(id, ControllerKind::KeyboardMouse, {});
    }
    return id == keyboard::kNonUs ? std::nullopt : wordFromName(id, ControllerKind::KeyboardMouse);
}

std::optional<std::string> gamepadWord(int id) {
    if (isStick(id)) {
        return id == gamepad::kLeftStick ? "leftstick" : "rightstick";
    }
    return id == gamepad::kFlyMouse ? std::nullopt : wordFromName(id, ControllerKind::Gamepad);
}

std::optional<std::string> keypadWord(int id, std::string_view model) {
    const bool isSecondModel = NVCFGCenter::isSGTarsel2(model);
    if (id == (isSecondModel ? gamepad::kSelect : gamepad::kL3)) {
        return "logo";
    }
    return isSecondModel && id == gamepad::kM1 ? "m" : gamepadWord(id);
}

bool takesStateSuffix(int id) {
    return id == gamepad::kSelect || id == gamepad::kStart || (id >= gamepad::kL3 && !isStick(id));
}

/// The combinations of LT and LB with a basic key, SELECT and START carry the state suffix but are never greyed.
bool hasDisabledPicture(int id) {
    using namespace gamepad;
    const bool isBasicCombination = (id >= kLTA && id <= kLTRT) || (id >= kLBA && id <= kLBRT);
    return id >= kL3 && !isBasicCombination;
}

std::string pictureName(const NameFamily& family, int id, ControllerKind kind, std::string_view model) {
    if (kind == ControllerKind::KeyboardMouse) {
        const auto word = keyboardWord(id);
        return word ? std::string(family.keyboardPrefix) + *word : std::string(family.fallback);
    }
    const auto word = kind == ControllerKind::Keypad ? keypadWord(id, model) : gamepadWord(id);
    if (!word) {
        return {};
    }
    std::string name = std::string(family.gamepadPrefix) + *word;
    if (family.hasStateSuffix && takesStateSuffix(id)) {
        name += kNormalSuffix;
    }
    return name;
}

}  // namespace

std::string NVCFGCenter::getDefResNameByKey(int id, ControllerKind type, std::string_view gamepadName) {
    return pictureName(kFront, id, type, gamepadName);
}

std::string NVCFGCenter::getDefResNameByKey(int id, bool enable) {
    if (isStick(id)) {
        return {};
    }
    const std::string name = pictureName(kFront, id, ControllerKind::Gamepad, {});
    return !enable && hasDisabledPicture(id) ? platform::replaceAll(name, kNormalSuffix, kDisabledSuffix) : name;
}

std::string NVCFGCenter::getApplyedResByKey(int id, ControllerKind type, std::string_view gamepadName) {
    return pictureName(kApplied, id, type, gamepadName);
}

std::vector<KeyPicture> allKeyPictures() {
    using enum KeyPictureStyle;
    std::vector<KeyPicture> pictures{
        {std::string(kFront.fallback), "", ControllerKind::KeyboardMouse, kNoKey, Front},
        {std::string(kApplied.fallback), "", ControllerKind::KeyboardMouse, kNoKey, Applied},
        {std::string(kDisabledLogoPicture), "LOGO", ControllerKind::Keypad, gamepad::kSelect, Disabled},
    };
    // The first keypad model has no picture that the second or the gamepad lacks.
    constexpr std::string_view kModel = "Tarsel2";
    for (const ControllerKind kind : kControllerKinds) {
        for (const int id : NVCFGCenter::keyIds(kind)) {
            const auto add = [&](const std::string& name, KeyPictureStyle style) {
                if (!name.empty() && std::ranges::count(pictures, name, &KeyPicture::name) == 0) {
                    pictures.push_back({name, NVCFGCenter::getDisplayNameByID(id, kind, kModel), kind, id, style});
                }
            };
            add(NVCFGCenter::getDefResNameByKey(id, kind, kModel), Front);
            add(NVCFGCenter::getApplyedResByKey(id, kind, kModel), Applied);
            if (kind == ControllerKind::Gamepad) {
                add(NVCFGCenter::getDefResNameByKey(id, false), Disabled);
            }
        }
    }
    return pictures;
}

}  // namespace nv
