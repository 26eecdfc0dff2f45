#pragma once

#include <string>

#include "config/cloud_defaults.h"
#include "config/config_library.h"
#include "config/game_strategy.h"
#include "config/key_events.h"
#include "config/player_settings.h"
#include "config/user_account.h"
#include "config/version_history.h"

namespace nv {

/// The preferences object: the facts of this run that everybody needs, and the owner of everything that is kept
/// between runs. Creating it makes the folders, seeds local.nvc on the first run and fills the file store's caches.
///
///     preferences().library().getCurrentNVC()
class NVPreferRecordTool {
public:
    static NVPreferRecordTool& sharedNVPreferRecordTool();

    explicit NVPreferRecordTool(NVCFGIOCenter& store);

    ControllerKind peripheralType() const { return peripheralType_; }
    void setPeripheralType(ControllerKind kind) { peripheralType_ = kind; }

    /// The Bluetooth name of the controller last found or connected.
    const std::string& lastDeviceName() const { return lastDeviceName_; }
    void setLastDeviceName(std::string name) { lastDeviceName_ = std::move(name); }

    const std::string& macAddress() const { return macAddress_; }
    void setMacAddress(std::string address) { macAddress_ = std::move(address); }

    /// Whether the editor has shown a property editor since it opened, which changes its top hint.
    bool isTouchConfig() const { return isTouchConfig_; }
    void setIsTouchConfig(bool shown) { isTouchConfig_ = shown; }

    NVCFGIOCenter& store() { return store_; }
    ConfigLibrary& library() { return library_; }
    PlayerSettings& settings() { return settings_; }
    UserAccount& account() { return account_; }
    KeyEvents& keyEvents() { return keyEvents_; }
    VersionHistory& versions() { return versions_; }
    GameStrategy& strategy() { return strategy_; }
    CloudDefaults& cloudDefaults() { return cloudDefaults_; }

private:
    void seedLocalNVC();
    void doReadLocalNVC();

    ControllerKind peripheralType_ = ControllerKind::Gamepad;
    std::string lastDeviceName_;
    std::string macAddress_;
    bool isTouchConfig_ = false;

    NVCFGIOCenter& store_;
    SettingsFile localSettings_;
    ConfigLibrary library_{store_, localSettings_, peripheralType_};
    PlayerSettings settings_{localSettings_};
    UserAccount account_{localSettings_};
    KeyEvents keyEvents_;
    VersionHistory versions_{localSettings_};
    GameStrategy strategy_{localSettings_};
    CloudDefaults cloudDefaults_{localSettings_};
};

inline NVPreferRecordTool& preferences() {
    return NVPreferRecordTool::sharedNVPreferRecordTool();
}

}  // namespace nv
