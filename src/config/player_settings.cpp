#include "config/player_settings.h"

#include "platform/core/user_defaults.h"

namespace nv {
namespace {

constexpr std::string_view kIconVisibilityKey = "kSwitchIconVisibility";
constexpr std::string_view kDebugTouchKey = "kEnableDebugTouchPoints";
constexpr std::string_view kTutorialFlowKey = "kTutorialFlow";
constexpr std::string_view kGamepadNameKey = "kGamepadName";
constexpr std::string_view kGamepadMacKey = "kGamepadMac";

/// In the user defaults, unlike the others.
constexpr std::string_view kQuickSwitchKey = "changeConfiguration";

}  // namespace

bool PlayerSettings::getSwitchIconVisibility() const {
    return file_.text(kIconVisibilityKey).value_or("YES") == "YES";
}

void PlayerSettings::saveSwitchIconVisibility(bool visible) {
    file_.set(kIconVisibilityKey, visible ? "YES" : "NO");
}

bool PlayerSettings::enableDebugTouch() const {
    return file_.integer(kDebugTouchKey) != 0;
}

void PlayerSettings::setEnableTouchDebugPoints(bool enable) {
    file_.set(kDebugTouchKey, enable ? "1" : "0");
}

bool PlayerSettings::enableTouchChangeConfiguration() const {
    return platform::UserDefaults::boolean(kQuickSwitchKey);
}

void PlayerSettings::setEnableTouchChangeConfiguration(bool enable) {
    platform::UserDefaults::setText(kQuickSwitchKey, enable ? "1" : "0");
    kChangeConfigurationNotification.post();
}

int PlayerSettings::getTutorailFlow() const {
    return file_.integer(kTutorialFlowKey);
}

void PlayerSettings::saveTutorialFlow(int steps) {
    file_.set(kTutorialFlowKey, std::to_string(steps));
}

std::string PlayerSettings::getCacheGamepadName() const {
    return file_.text(kGamepadNameKey).value_or("");
}

void PlayerSettings::saveCacheGamepadName(const std::string& name) {
    file_.set(kGamepadNameKey, name);
}

std::string PlayerSettings::getCacheGamepadMac() const {
    return file_.text(kGamepadMacKey).value_or("");
}

void PlayerSettings::saveCacheGamepadMac(const std::string& mac) {
    file_.set(kGamepadMacKey, mac);
}

}  // namespace nv
