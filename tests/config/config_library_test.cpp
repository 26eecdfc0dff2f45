#include "config/config_fixture.h"
#include "config/legacy_config.h"
#include "config/paths.h"

namespace nv {
namespace {

using test::kLocalFile;

/// Such as "work a b:new": each configuration's title, and its description if it has one.
std::string summary(const std::vector<NVCFGEntity>& list) {
    std::string text;
    for (const NVCFGEntity& entity : list) {
        text += (text.empty() ? "" : " ") + entity.title + (entity.desc.empty() ? "" : ":" + entity.desc);
    }
    return text;
}

NVCFGEntity named(const char* title) {
    return {.title = title, .desc = "new"};
}

class Library : public test::ConfigTest {
protected:
    NVPreferRecordTool& startWithSavedConfigurations() {
        home_.write(kLocalFile,
                    R"({"gamepad_list": [{"title": "work"}, {"title": "a"}, {"title": "b"}, {"title": "a"}]})");
        return start();
    }

    static NVCFGEntityList stored() {
        return NVCFGIOCenter::readNVCByPath(NVCFGIOCenter::pathOf(ConfigFile::Local)).value();
    }
};

TEST_F(Library, OperationsChangeTheFileAndTheCacheAlike) {
    using enum ModifyState;
    using enum ConfigVersion;
    const struct {
        bool (*operation)(ConfigLibrary&);
        const char* gamepadList;
        ModifyState modify;
        const char* keypadList = "";
    } cases[] = {
        {[](ConfigLibrary& l) { return l.doApplyNVC(named("a")); }, "a:new a b a", Edited},
        {[](ConfigLibrary& l) { return l.doImportNVC(named("c")); }, "c:new a b a", Saved},
        {[](ConfigLibrary& l) { return l.doSaveAsNVC(named("c")); }, "c:new a b a c:new", Saved},
        {[](ConfigLibrary& l) { return l.doSaveAsNVC(named("a")); }, "a:new a:new b a", Saved},
        {[](ConfigLibrary& l) { return l.doSaveAsNVC(*l.getCurrentNVC()); }, "work a b a work", Saved},
        {[](ConfigLibrary& l) { return l.doSaveToLocal(named("b"), Gamepad); }, "work a b:new a", NotSet},
        {[](ConfigLibrary& l) { return l.doSaveToLocal(named("work"), Gamepad); }, "work a b a work:new", NotSet},
        {[](ConfigLibrary& l) { return l.doSaveToLocal(named("c"), Keypad); }, "work a b a", NotSet, "c:new"},
        {[](ConfigLibrary& l) { return l.doSaveToLocal(named("c"), ConfigVersion{9}); }, "work a b a", NotSet},
        {[](ConfigLibrary& l) {
             return l.doDeleteLocal({{.title = "a"}, {.title = "work"}});
         },
         "work b a", NotSet},
    };
    for (const auto& [operation, gamepadList, modify, keypadList] : cases) {
        SCOPED_TRACE(gamepadList);
        platform::removeFile(home_.path() / test::kSettingsFile);
        ConfigLibrary& library = startWithSavedConfigurations().library();

        EXPECT_TRUE(operation(library));
        EXPECT_EQ(summary(stored().gamepadList), gamepadList);
        EXPECT_EQ(summary(stored().v1List), keypadList);
        EXPECT_EQ(stored().modify, modify);
        EXPECT_EQ(stored(), *store_.cacheLocalCFG());
        EXPECT_EQ(start().library().getCfgModifyState(), modify != NotSet);
    }
}

TEST_F(Library, FollowsTheControllerKind) {
    NVPreferRecordTool& preferences = startWithSavedConfigurations();
    ConfigLibrary& library = preferences.library();
    EXPECT_TRUE(library.checkNVCExist("b"));
    EXPECT_FALSE(library.checkNVCExist("work"));

    preferences.setPeripheralType(ControllerKind::KeyboardMouse);
    EXPECT_EQ(library.getCurrentNVC(), nullptr);
    EXPECT_FALSE(library.checkNVCExist("b"));

    ASSERT_TRUE(library.doSaveAsNVC({.title = "first", .keyList = {{.key_id = keyboard::kSpace}}}));
    EXPECT_EQ(summary(stored().keydMosList), "first");
    EXPECT_EQ(library.getCurrentNVC()->keyList.at(0).key, "SPACE");
}

TEST_F(Library, ListsAndDeletesLegacyFilesForTheGamepad) {
    NVPreferRecordTool& preferences = startWithSavedConfigurations();
    ConfigLibrary& library = preferences.library();
    for (const char* name : {"b.plist", "old.plist", "other.PLIST"}) {
        home_.write(configFolder() / name, "");
    }

    const auto saved = library.savedConfigurations();
    EXPECT_EQ(summary(saved), "a b a old");
    EXPECT_TRUE(checkIsOldCFG(saved.back()));
    EXPECT_FALSE(checkIsOldCFG(saved[1]));

    EXPECT_TRUE(library.doDeleteLocal({{.title = "old", .version = ConfigVersion::Legacy}}));
    EXPECT_EQ(summary(library.savedConfigurations()), "a b a");
    preferences.setPeripheralType(ControllerKind::Keypad);
    EXPECT_EQ(summary(library.savedConfigurations()), "");
}

TEST_F(Library, AFailedWriteIsReportedAndTheChangeHoldsForTheRun) {
    ConfigLibrary& library = startWithSavedConfigurations().library();
    std::filesystem::remove_all(configFolder());

    EXPECT_FALSE(library.doImportNVC(named("c")));
    EXPECT_FALSE(library.doSaveAsNVC(named("c")));
    EXPECT_FALSE(library.doSaveToLocal(named("c"), ConfigVersion::Gamepad));
    EXPECT_FALSE(library.doDeleteLocal({{.title = "a"}}));
    EXPECT_FALSE(library.saveCacheNVC(ConfigFile::Local));
    EXPECT_FALSE(library.doApplyNVC(named("d")));
    EXPECT_EQ(library.getCurrentNVC()->title, "d");
}

TEST_F(Library, ANumberOutOfRangeLosesOnlyItsMember) {
    home_.write(kLocalFile, R"({"modify": 1e999, "gamepad_list": [{"title": "work"}, {"title": "a", "desc": -1e999,
        "keys": [{"key": "A", "type": 1e999, "x": 0.5}]}]})");
    ConfigLibrary& library = start().library();
    EXPECT_EQ(summary(library.savedConfigurations()), "a");
    EXPECT_EQ(library.savedConfigurations().at(0).keyList.at(0).x, 0.5F);

    EXPECT_TRUE(library.doApplyNVC(named("c")));
    EXPECT_EQ(summary(stored().gamepadList), "c:new a");
    EXPECT_EQ(platform::listDirectory(configFolder()), std::vector<std::string>{"local.nvc"});
}

TEST_F(Library, EveryDamagedFileIsKeptBeforeItIsReplaced) {
    const std::string contents[] = {R"({"gamepad_list": [{"title": "precious")", "[]"};
    for (const std::string& damaged : contents) {
        home_.write(kLocalFile, damaged);
        ConfigLibrary& library = start().library();
        EXPECT_TRUE(library.saveCacheNVC(ConfigFile::Local));
        EXPECT_EQ(home_.read(kLocalFile), damaged) << "an empty list is not worth a write";

        EXPECT_TRUE(library.doApplyNVC(named("c")));
        EXPECT_TRUE(library.doApplyNVC(named("d")));
        EXPECT_EQ(summary(stored().gamepadList), "d:new");
    }
    EXPECT_EQ(platform::listDirectory(configFolder()),
              (std::vector<std::string>{"local.nvc", "local.nvc.damaged-1", "local.nvc.damaged-2"}));
    EXPECT_EQ(home_.read(configFolder() / "local.nvc.damaged-1"), contents[0]);
    EXPECT_EQ(home_.read(configFolder() / "local.nvc.damaged-2"), contents[1]);
}

}  // namespace
}  // namespace nv
