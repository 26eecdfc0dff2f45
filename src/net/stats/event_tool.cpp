#include "net/stats/event_tool.h"

#include "config/preferences.h"
#include "host/deployment.h"
#include "net/device/device_model.h"
#include "net/requests/http_tool.h"
#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"

namespace nv {
namespace {

/// Whether the event opens a new chain although its module has one.
bool onNorvik_IsTop(EventModule module, const std::string& eventName) {
    return module == EventModule::RestartingSync && eventName == "云端同步";
}

std::string orNull(const std::string& value) {
    return value.empty() ? "null" : value;
}

/// The members that say where an event happened.
FormFields circumstances() {
    const platform::DeviceInfo& device = platform::deviceInfo();
    const platform::HostInfo& host = platform::hostInfo();
    const PlayerSettings& settings = preferences().settings();
    return {
        {"os", "iOS"},
        {"manufacture", "Apple"},
        {"model", orNull(getIPhoneType(device.machine))},
        {"firmware_revision", "null"},
        {"sys_version", orNull(device.systemVersion)},
        {"driver_version", "null"},
        {"game", orNull(host.displayName)},
        {"gamepad", settings.getCacheGamepadName()},
        {"version", orNull(host.shortVersion)},
        {"imei", orNull(device.identifierForVendor)},
        {"device_id", settings.getCacheGamepadMac()},
        {"uid", "1"},
        {"apiversion", "1.10"},
        {"activate_type", "null"},
        {"connect_type", "null"},
    };
}

}  // namespace

NVEventTool& NVEventTool::sharedNVEventTool() {
    static platform::SharedInstance<NVEventTool> tool;
    return tool.get();
}

void NVEventTool::onEvent(EventModule module, const std::string& eventName) {
    Link& latest = latest_[module];
    if (latest.step == 0 || onNorvik_IsTop(module, eventName)) {
        latest = {.top = eventName};
    }
    const std::string parent = std::exchange(latest.title, eventName);
    ++latest.step;

    FormFields record = circumstances();
    record.insert(record.end(), {{"appid", std::to_string(static_cast<int>(module))},
                                 {"title", eventName},
                                 {"step", std::to_string(latest.step)},
                                 {"parent", parent},
                                 {"top", latest.top}});
    NVHttpTool::postWithPath(
        deployment().url(Service::Data, "/lumora/addBehaviour"), record, {},
        [](const RequestFailure& failure) { logFailure(failure, "Post callBack err={}", failure.error); });
}

void NVEventTool::onStartEvent() {
    onEvent(EventModule::Start, "启动：" + platform::hostInfo().displayName);
}

}  // namespace nv
