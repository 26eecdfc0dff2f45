#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/preferences.h"
#include "support/online_stage.h"
#include "ui/panels/import/import_panel.h"

namespace nv::test {

inline constexpr const char* kLegacyFile = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
    <key>desc</key><string>old</string><key>info</key><array><string>4,0.5,0.25,1,0</string></array></dict></plist>)";

/// The import panel, and whatever it leads to, over a library with saved configurations.
class LibraryFixture : public testing::Test, public NVCFGImportDelegate {
protected:
    explicit LibraryFixture(Size screen = Stage::kDefaultScreen) : stage_(screen) {
        store({.modify = ModifyState::Edited,
               .gamepadList = {{.title = "working"}, {.title = "A", .desc = "about A"}, {.title = "B"}},
               .v1List = {{.title = "working"}, {.title = "C"}}});
    }

    static void store(const NVCFGEntityList& list) {
        EXPECT_TRUE(preferences().store().writeNVC(ConfigFile::Local, list));
    }

    static NVCFGEntityList stored() { return *NVCFGIOCenter::readNVCByPath(NVCFGIOCenter::pathOf(ConfigFile::Local)); }

    static void blockLocalFile() {
        const platform::Path file = NVCFGIOCenter::pathOf(ConfigFile::Local);
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "in the way");
    }

    void putLegacyFile(const std::string& name, const char* content = kLegacyFile) {
        stage_.home().write("Documents/cfg/" + name, content);
    }

    void openImport() { stage_.add<NVCFGImport>()->setDelegate(this); }

    static void signIn() { preferences().account().saveUserInfo({.id = sandbox::kDemoUserId, .sign = "token"}); }

    bool isEnabled(const char* title) {
        const auto* button = dynamic_cast<Button*>(stage_.find(title));
        return button && button->isEnabled();
    }

    void onImportClose() override {}
    void onImportFinish(const NVCFGEntity& entity) override { imported_ = entity; }
    void onImportYunSync() override {}

    OnlineStage stage_;
    std::optional<NVCFGEntity> imported_;
};

}  // namespace nv::test
