#pragma once

#include <optional>
#include <string>

/// Reports that are sent once and forgotten.
namespace nv {

enum class UsageAction { GameStarted, ControllerConnected, ControllerDisconnected, BluetoothHintShown };

struct ReportedController {
    /// The Bluetooth name.
    std::string name;
    std::string identifier;
};

/// Posts a usage record, and caches the controller's name and address for the behaviour statistics.
void postUserData(UsageAction action, const std::optional<ReportedController>& controller);

/// Reports that the player had to be told to switch Bluetooth on.
void postBLEConnectError();

/// Counts a step of the first-run hints or of the tutorial, such as "skip1" ("/api/ios/guidenew").
void postGuideEvent(const std::string& word);

/// Counts a use of the one-key import or of its settings, such as "abxy_c" ("/api/ios/importCfg").
void postImportEvent(const std::string& word);

}  // namespace nv
