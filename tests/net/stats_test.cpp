#include <gmock/gmock.h>

#include "config/preferences.h"
#include "net/device/device_model.h"
#include "net/stats/event_tool.h"
#include "net/stats/usage_reports.h"
#include "support/online_stage.h"

namespace nv {
namespace {

using testing::IsSupersetOf;
using Fields = std::map<std::string, std::string>;

TEST(DeviceModel, EachServiceHasItsOwnNames) {
    const std::array<const char*, 3> cases[] = {
        {"iPhone10,6", "iPhone X", "iPhone X"},  {"iPhone9,3", "iPhone9,3", "iPhone 7 (GSM)"},
        {"iPad6,7", "iPad Pro 12.9", "iPad6,7"}, {"x86_64", "iPhone Simulator", "Simulator"},
        {"aarch64", "aarch64", "aarch64"},
    };
    for (const auto& [machine, behaviour, usage] : cases) {
        EXPECT_EQ(getIPhoneType(machine), behaviour);
        EXPECT_EQ(deviceModelName(machine), usage);
    }
}

TEST(Statistics, EventsChainWithinTheirModuleWhateverBecomesOfThePosts) {
    test::OnlineStage stage;
    stage.services().addReply(
        {.path = "/lumora/addBehaviour", .reply = {.delivery = sandbox::ServiceReply::Delivery::Broken}, .times = 1});
    const struct {
        EventModule module;
        const char* title;
        const char* link;
    } events[] = {
        {EventModule::CloudSync, "下载", "125 1  下载"},
        {EventModule::Start, "启动", "117 1  启动"},
        {EventModule::CloudSync, "上传", "125 2 下载 下载"},
        {EventModule::CloudSync, "云端同步", "125 3 上传 下载"},
        {EventModule::RestartingSync, "a", "114 1  a"},
        {EventModule::RestartingSync, "云端同步", "114 1  云端同步"},
        {EventModule::RestartingSync, "b", "114 2 云端同步 云端同步"},
    };
    for (const auto& [module, title, link] : events) {
        NVEventTool::sharedNVEventTool().onEvent(module, title);
        Fields record = stage.requests("/lumora/addBehaviour").back().fields;
        EXPECT_EQ(record["appid"] + " " + record["step"] + " " + record["parent"] + " " + record["top"], link);
        EXPECT_EQ(record["title"], title);
        EXPECT_EQ(record.size(), 20U);
    }
    EXPECT_EQ(stage.requests("/lumora/addBehaviour").size(), std::size(events));
}

TEST(Statistics, UsageReportsNameTheControllerAndKeepItsNameForLaterEvents) {
    test::OnlineStage stage;
    platform::overrideEnvironment({.version = "", .home = stage.home().path()});
    preferences().setMacAddress("AABB");
    postUserData(UsageAction::ControllerDisconnected, ReportedController{"Norvik H2", "id-1"});
    const Fields lost{{"action", "手柄断开"}, {"gamepad", "Norvik H2"}, {"identifier", "id-1"}, {"deviceID", "AABB"}};
    EXPECT_THAT(stage.requests("/dev/da/api.php").back().fields, IsSupersetOf(lost));

    preferences().setMacAddress("");
    postUserData(UsageAction::BluetoothHintShown, std::nullopt);
    const Fields none{{"gamepad", ""}, {"identifier", ""}, {"deviceID", ""}, {"appVersion", "0.0.0"}};
    EXPECT_THAT(stage.requests("/dev/da/api.php").back().fields, IsSupersetOf(none));

    NVEventTool::sharedNVEventTool().onStartEvent();
    const Fields cached{{"gamepad", "Norvik H2"}, {"device_id", ""}, {"version", "null"}};
    EXPECT_THAT(stage.requests("/lumora/addBehaviour").back().fields, IsSupersetOf(cached));
}

}  // namespace
}  // namespace nv
