#include "net/device/system_settings.h"

#include "platform/core/system.h"

namespace nv {

void goBluetoothSetting() {
    platform::openSystemSettings(platform::SettingsPage::Bluetooth);
}

void goSystemSetting() {
    platform::openSystemSettings(platform::SettingsPage::General);
}

}  // namespace nv
