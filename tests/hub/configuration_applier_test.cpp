#include "hub/configuration/configuration_applier.h"

#include <gmock/gmock.h>

#include "config/paths.h"
#include "config/preferences.h"
#include "hub/configuration/cloud_merge.h"
#include "support/stage.h"

namespace nv {
namespace {

using testing::ElementsAre;

constexpr const char* kLegacyFile = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
    <key>desc</key><string></string><key>info</key><array><string>4,0.5,0.25,1,0</string></array></dict></plist>)";

std::vector<NVCFGEntity> titled(std::initializer_list<const char*> titles) {
    std::vector<NVCFGEntity> list;
    for (const char* title : titles) {
        list.push_back({.title = title});
    }
    return list;
}

/// Such as "a b|c|": the titles of each kind.
std::string titlesOf(const NVCFGEntityList& list) {
    std::string titles;
    for (const ControllerKind kind : kControllerKinds) {
        for (const NVCFGEntity& entity : list.listFor(kind)) {
            titles += (&entity == &list.listFor(kind).front() ? "" : " ") + entity.title;
        }
        titles += "|";
    }
    return titles;
}

TEST(CloudMerge, ReplacesOnlyWorkingConfigurationsThatHoldNoEdit) {
    const test::TemporaryHome home;
    const NVCFGEntityList everyKind{
        .gamepadList = titled({"G", "G2"}), .keydMosList = titled({"K"}), .v1List = titled({"V"})};
    const NVCFGEntityList gamepadOnly{.gamepadList = titled({"G"})};
    const auto merged = [](const NVCFGEntityList& cloud, ModifyState modify) {
        NVCFGEntityList local{.modify = modify, .gamepadList = titled({"g", "saved"}), .keydMosList = titled({"k"})};
        firstCloud2Local(cloud, local);
        return titlesOf(local);
    };
    EXPECT_EQ(merged(everyKind, ModifyState::Saved), "G saved|K|V|");
    EXPECT_EQ(merged(everyKind, ModifyState::Edited), "g saved|k|V|");
    EXPECT_EQ(merged(gamepadOnly, ModifyState::Edited), "g saved|G||");
    EXPECT_EQ(titlesOf(firstCloud2EmptyLocal(gamepadOnly)), "G|G||");
}

class ConfigurationApplierTest : public testing::Test {
protected:
    ConfigurationApplierTest() { preferences(); }

    static platform::Path put(const char* name, std::string_view bytes) {
        EXPECT_TRUE(platform::writeFile(configFolder() / name, bytes));
        return configFolder() / name;
    }
    static platform::Path putCloudFile() { return put("cloud.nvc", R"({"gamepad_list":[{"title":"cloud"}]})"); }
    static NVCFGEntityList stored() { return *NVCFGIOCenter::readNVCByPath(configFolder() / "local.nvc"); }

    /// The toasts since the previous call.
    std::vector<std::string> toasts() {
        const std::vector<std::string> texts = stage_.texts();
        stage_.wait(4);
        return texts;
    }

    test::Stage stage_;
    FlyMouseCursor cursor_{stage_.window()};
    TouchMarkers markers_{stage_.window()};
    PanelHost panels_{stage_.window(), cursor_};
    KeyIcons icons_{stage_.window(), panels_};
    MessageHost messages_{stage_.window(), panels_};
    TouchTable touches_{markers_};
    MappingDriver mapping_{touches_, panels_, cursor_, [] {}};
    ConfigurationApplier applier_{mapping_, icons_, messages_};
};

TEST_F(ConfigurationApplierTest, CloudDefaultsArePlayedUntilThePlayerHasChosen) {
    applier_.loadCloudNVC(putCloudFile());
    EXPECT_THAT(toasts(), ElementsAre("配置导入成功"));
    EXPECT_EQ(stored().gamepadList.at(0).title, "cloud");

    applier_.importConfiguration({.title = "mine"});
    EXPECT_THAT(toasts(), ElementsAre("配置导入成功"));
    applier_.loadCloudNVC(putCloudFile());
    EXPECT_THAT(toasts(), ElementsAre());
    EXPECT_EQ(stored().gamepadList.at(0).title, "mine");
}

TEST_F(ConfigurationApplierTest, LegacyFilesAreConvertedForTheCurrentKind) {
    const platform::Path file = put("hero.plist", kLegacyFile);
    applier_.importConfiguration({.old = true, .title = "hero"});
    preferences().setPeripheralType(ControllerKind::KeyboardMouse);
    applier_.importYunConfig(file);
    EXPECT_THAT(toasts(), ElementsAre("配置导入成功", "配置导入成功"));
    EXPECT_EQ(stored().gamepadList.at(0).keyList.at(0).key, "A");
    EXPECT_EQ(stored().keydMosList.at(0).title, "hero");
    EXPECT_EQ(stored().keydMosList.at(0).jsList.at(0).key, "WASD");
}

TEST_F(ConfigurationApplierTest, AMissingOrDamagedFileChangesNothing) {
    const NVCFGEntityList before = stored();
    applier_.loadCloudNVC(configFolder() / "gone.nvc");
    applier_.importYunConfig(configFolder() / "gone.plist");
    applier_.importConfiguration({.old = true, .title = "gone"});
    EXPECT_EQ(toasts(), std::vector<std::string>(3, "配置文件不存在"));

    const platform::Path junk = put("junk.plist", "<html>");
    applier_.loadCloudNVC(junk);
    applier_.loadCloudNVC(put("cloud.nvc", R"({"err":1})"));
    applier_.importYunConfig(junk);
    applier_.importConfiguration({.old = true, .title = "junk"});
    EXPECT_EQ(toasts(), std::vector<std::string>(4, "配置文件内容错误"));

    EXPECT_TRUE(stored() == before);
    EXPECT_EQ(preferences().store().cacheCloudCFG(), nullptr);
    EXPECT_FALSE(preferences().library().getCfgModifyState());
}

TEST_F(ConfigurationApplierTest, AFailedWriteIsNeverASuccess) {
    std::filesystem::remove(configFolder() / "local.nvc");
    std::filesystem::create_directories(configFolder() / "local.nvc" / "in the way");
    applier_.loadCloudNVC(putCloudFile());
    applier_.importYunConfig(put("hero.plist", kLegacyFile));
    applier_.importConfiguration({.title = "mine"});
    EXPECT_EQ(toasts(), std::vector<std::string>(3, "配置保存失败"));
}

}  // namespace
}  // namespace nv
