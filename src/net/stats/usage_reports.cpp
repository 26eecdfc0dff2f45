#include "net/stats/usage_reports.h"

#include "config/preferences.h"
#include "host/deployment.h"
#include "host/plugin_version.h"
#include "host/quill_utility.h"
#include "net/device/device_model.h"
#include "net/requests/http_tool.h"
#include "platform/core/environment.h"
#include "platform/core/log.h"

namespace nv {
namespace {

const char* textOf(UsageAction action) {
    switch (action) {
        case UsageAction::GameStarted:
            return "游戏启动";
        case UsageAction::ControllerConnected:
            return "手柄连接";
        case UsageAction::ControllerDisconnected:
            return "手柄断开";
        case UsageAction::BluetoothHintShown:
            return "iOS11上划屏开启蓝牙";
    }
    return "";
}

}  // namespace

void postUserData(UsageAction action, const std::optional<ReportedController>& controller) {
    NVPreferRecordTool& stored = preferences();
    if (controller) {
        stored.settings().saveCacheGamepadName(controller->name);
    }
    stored.settings().saveCacheGamepadMac(stored.macAddress());

    const platform::DeviceInfo& device = platform::deviceInfo();
    const std::string& version = QuillUtility::getLocalAppVersion();
    const FormFields record{
        {"action", textOf(action)},
        {"appName", QuillUtility::getLocalBundleID()},
        {"appVersion", version.empty() ? "0.0.0" : version},
        {"deviceModel", deviceModelName(device.machine)},
        {"sysVersion", device.systemVersion},
        {"deviceName", device.name},
        {"UUID", device.identifierForVendor},
        {"gamepad", controller ? controller->name : ""},
        {"identifier", controller ? controller->identifier : ""},
        {"deviceID", stored.macAddress()},
        {"network", getNetworkState()},
    };
    NVHttpTool::postWithPath(deployment().url(Service::MainSite, "/dev/da/api.php?action=ios_count"), record);
}

void postBLEConnectError() {
    const platform::DeviceInfo& device = platform::deviceInfo();
    const FormFields record{
        {"pkgname", QuillUtility::getLocalBundleID()},
        {"plugin_version", kPluginVersion},
        {"manufacture", deviceModelName(device.machine)},
        {"sys_version", device.systemVersion},
    };
    platform::log("params={}", platform::encodeForm(record));
    NVHttpTool::postWithPath(
        deployment().url(Service::Data, "/api/ios/bluetooth"), record,
        [](const platform::Json& reply) { platform::log("JSON={}", platform::toJsonText(reply)); });
}

void postGuideEvent(const std::string& word) {
    NVHttpTool::postData(word, "data", deployment().url(Service::Data, "/api/ios/guidenew"));
}

void postImportEvent(const std::string& word) {
    NVHttpTool::postData(word, "data", deployment().url(Service::Data, "/api/ios/importCfg"));
}

}  // namespace nv
