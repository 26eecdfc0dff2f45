#pragma once

#include <functional>
#include <string>

/// Requests to the desktop around the game. None of them blocks.
namespace nv::platform {

/// Hands the address to the program that the desktop has for it. False when it is no absolute address, names a local
/// file, or no opener could be started.
bool openUrl(const std::string& url);

/// Whether the desktop has a program for the address's scheme.
bool canOpenUrl(const std::string& url);

enum class SettingsPage { General, Bluetooth, WiFi };

/// Opens that page of the desktop's settings program. False when none is installed.
bool openSystemSettings(SettingsPage page);

/// Lets the sandbox and the tests take the place of the desktop. Settings pages arrive as "settings:bluetooth".
void overrideUrlOpener(std::function<bool(const std::string& url)> opener);

/// Asks the screen saver to stay away while the game runs.
void disableIdleTimer();

}  // namespace nv::platform
