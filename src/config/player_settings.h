#pragma once

#include <string>

#include "config/settings_file.h"
#include "platform/core/notifications.h"

namespace nv {

/// The quick-switch page has been switched on or off; see PlayerSettings::enableTouchChangeConfiguration.
inline constexpr platform::Notification<> kChangeConfigurationNotification{"changeConfiguration"};

/// The player's lasting switches, and what is remembered of the last controller.
class PlayerSettings {
public:
    explicit PlayerSettings(SettingsFile& file) : file_(file) {}

    /// Whether the key icons may be shown over the game. On by default.
    bool getSwitchIconVisibility() const;
    void saveSwitchIconVisibility(bool visible);

    /// Whether markers are drawn where the touches are.
    bool enableDebugTouch() const;
    void setEnableTouchDebugPoints(bool enable);

    /// Whether the menu has its quick-switch page. Setting it always posts kChangeConfigurationNotification.
    bool enableTouchChangeConfiguration() const;
    void setEnableTouchChangeConfiguration(bool enable);

    /// How many steps of the menu's tutorial have been seen.
    int getTutorailFlow() const;
    void saveTutorialFlow(int steps);

    std::string getCacheGamepadName() const;
    void saveCacheGamepadName(const std::string& name);
    std::string getCacheGamepadMac() const;
    void saveCacheGamepadMac(const std::string& mac);

private:
    SettingsFile& file_;
};

}  // namespace nv
