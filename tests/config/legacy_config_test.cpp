#include "config/legacy_config.h"

#include "config/config_fixture.h"

namespace nv {
namespace {

using enum KeyType;

class LegacyConfig : public test::ConfigTest {
protected:
    void writeLegacy(const std::string& path, const std::string& line) const {
        home_.write(path, R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>info</key><array>)"
                          "<string>" +
                              line + "</string></array></dict></plist>");
    }

    NVCFGEntity convert(const std::string& line) const {
        writeLegacy("Documents/cfg/old.plist", line);
        return oldCFG2NewNVC("old").value();
    }
};

TEST_F(LegacyConfig, ConvertsKeyLines) {
    const std::pair<const char*, NVCFGPropertyKey> cases[] = {
        {"4,0.8,0.6,257,0", {.key_id = 4, .x = 0.8F, .y = 0.6F, .type = Click, .sub_type = 0}},
        {"0,0,0,2,8,word", {.type = Click, .sub_type = 1, .click_times = 8}},
        {"0,0,0,4,0", {.type = Click, .sub_type = 2}},
        {"0,0,0,25,0", {.type = Click, .sub_type = 4, .duration = 10}},
        {"0,0,0,26,15,60", {.type = Swipe, .angle = 90, .range = 60, .duration = 15}},
        {"0,0,0,27,15,60m", {.type = Swipe, .angle = 15, .range = 0, .duration = 10}},
        {"0,0,0,0.5,27,15,60m,1,word", {.type = Swipe, .angle = 15, .range = 60, .duration = 10}},
        {"0,0,0,20,7680", {.type = MotionShoot, .senty_x = 30, .senty_y = 30}},
        {"0,0,0,21,73217", {.type = MotionView, .senty_x = 30, .senty_y = 30}},
        {"0,0,0,22,100,0", {.type = LeftStickLink, .js_link = 0, .radius = 78}},
        {"0,0,0,22,100,8", {.type = SmartStickLink, .js_link = 8, .radius = 78}},
        {"0,0,0,23,100,2", {.type = RightStickLink, .js_link = 2, .radius = 78}},
        {"0,0,0,23,40,1", {.type = MapView, .js_link = 1, .radius = 120}},
        {"0,0,0,23,99999999999,1", {.type = MapView, .js_link = 1, .radius = std::numeric_limits<int>::max()}},
    };
    for (const auto& [line, key] : cases) {
        EXPECT_EQ(convert(line).keyList, std::vector{key}) << line;
    }
}

TEST_F(LegacyConfig, ConvertsStickLines) {
    using enum StickMode;
    const std::pair<const char*, NVCFGPropertyJS> cases[] = {
        {"242,0.2,0.7,0.1,1,0,0,0", {.key_id = 240, .x = 0.2F, .y = 0.7F, .type = Joystick, .radius = 51, .ban = 0}},
        {"243,0,0,0.3,3,0,0,0", {.key_id = 241, .type = Joystick, .radius = 127, .ban = 101}},
        {"240,0,0,1e300,6,0,0,0", {.key_id = 240, .type = Joystick, .radius = 127, .ban = 101}},
        {"240,0,0,2,0", {.key_id = 240, .type = Key}},
        {"241,0,0,4,20,0", {.key_id = 241, .type = View, .senty_x = 20, .senty_y = 20}},
        {"241,0,0,4,20,5", {.key_id = 241, .type = View, .senty_x = 20, .senty_y = 5}},
    };
    for (const auto& [line, stick] : cases) {
        EXPECT_EQ(convert(line).jsList, std::vector{stick}) << line;
    }
}

TEST_F(LegacyConfig, DropsLinesThatMeanNothing) {
    for (const char* line : {"", "4,0,0,1", "4,0,0,1,0,a,b", "4,0,0,3,0", "240,0,0,7,0"}) {
        EXPECT_EQ(convert(line), NVCFGEntity{.title = "old"}) << line;
    }
}

TEST_F(LegacyConfig, FollowsTheSpecialGames) {
    listGameIn(&HostGameLists::moba);
    EXPECT_EQ(convert("4,0,0,1,0").keyList.at(0).sub_type, click_sub_type::kAttack);
    EXPECT_EQ(convert("5,0,0,1,0").keyList.at(0).sub_type, click_sub_type::kNormal);
    EXPECT_EQ(convert("5,0,0,23,40,1").keyList.at(0).js_link, 17);
    listGameIn(&HostGameLists::fairPlay);
    EXPECT_EQ(convert("5,0,0,2,8").keyList.at(0).sub_type, click_sub_type::kNormal);
    listGameIn(&HostGameLists::edgeReset);
    EXPECT_EQ(convert("").screen_edge_reset, EdgeReset::AllEdges);
}

TEST_F(LegacyConfig, ReadsXmlAndBinaryDictionaries) {
    ASSERT_TRUE(runPython(R"(
os.makedirs('Documents/cfg')
content = {'desc': '说明', 'info': [7, ['x'], '4,0,0,1,0']}
for name, root, form in [('xml', content, plistlib.FMT_XML), ('binary', content, plistlib.FMT_BINARY),
                         ('list', [], plistlib.FMT_XML)]:
    with open(f'Documents/cfg/{name}.plist', 'wb') as file:
        plistlib.dump(root, file, fmt=form)
)"));
    const std::vector<NVCFGPropertyKey> keys{{.key_id = 4, .type = Click, .sub_type = 0}};

    EXPECT_EQ(oldCFG2NewNVC("xml"), (NVCFGEntity{.title = "xml", .desc = "说明", .keyList = keys}));
    EXPECT_EQ(oldCFG2NewNVC("binary.plist"), (NVCFGEntity{.title = "binary", .desc = "说明", .keyList = keys}));
    EXPECT_FALSE(oldCFG2NewNVC("list"));
    EXPECT_FALSE(oldCFG2NewNVC("missing"));
}

TEST_F(LegacyConfig, ATitleCannotReachOutOfTheFolder) {
    ConfigLibrary& library = start().library();
    writeLegacy("Documents/outside.plist", "4,0,0,1,0");

    for (const std::string& title : {std::string("../outside"), (home_.path() / "Documents/outside").string()}) {
        EXPECT_FALSE(oldCFG2NewNVC(title));
        EXPECT_FALSE(checkIsOldCFG({.old = true, .title = title}));
        EXPECT_FALSE(library.doDeleteLocal({{.title = title, .version = ConfigVersion::Legacy}}));
    }
    EXPECT_NE(home_.read("Documents/outside.plist"), "");
}

}  // namespace
}  // namespace nv
