#pragma once

/// Sends the player to the system's settings. Nothing happens where the page cannot be opened.
namespace nv {

void goBluetoothSetting();
void goSystemSetting();

}  // namespace nv
