#include <cmath>
#include <nlohmann/json.hpp>

#include "config/config_fixture.h"
#include "config/config_json.h"

namespace nv {
namespace {

using platform::Json;

class ConfigFileFormat : public test::ConfigTest {
protected:
    NVCFGEntityList read(const std::string& text) const {
        home_.write("file.nvc", text);
        return NVCFGIOCenter::readNVCByPath(file_).value();
    }

    NVCFGEntity readGamepad(const std::string& entity) const {
        return read(R"({"gamepad_list": [)" + entity + "]}").gamepadList.at(0);
    }

    const platform::Path file_ = home_.path() / "file.nvc";
};

/// Every member of the format, each with a value of its own.
constexpr const char* kFullEntity = R"({
    "title": "吃鸡 \"1\"", "desc": "两行\n说明", "screen_edge_reset": 2,
    "keys": [{"key": "LTA", "x": "0.2500", "y": "1.0000", "type": 4, "sub_type": 1, "show": 0, "senty_x": 2,
              "senty_y": 3, "speedy_gua": 5, "click_times": 6, "angle": 7, "range": 8, "duration": 9, "js_link": 10,
              "radius": 11}],
    "joysticks": [{"key": "JSRIGHT", "x": "0.5000", "y": "0.7500", "type": 1, "radius": 12, "senty_x": 13,
                   "senty_y": 14, "ban": 15, "start_delay": 6, "shield_key": "B",
                   "r_link_keys": [{"key": "X", "radius": 16}], "mapping_keys": [{"key": "Y", "sub_type": 3}]}],
    "mouse_setting": {"senty": 17, "turn_on": [{"key": "C"}], "turn_off": [{"key": "Z"}], "hold": [{"key": "M1"}]},
    "macros": [{"key": "RT", "type": 2, "key_cancel": "LT",
                "macro_keys": [{"x": "0.1250", "y": "0.3750", "type": 5, "wait_time": 18, "duration": 19, "angle": 20,
                                "range": 21, "js_link": 22, "radius": 23}]}]})";

NVCFGEntity fullEntity() {
    return {.title = "吃鸡 \"1\"",
            .desc = "两行\n说明",
            .screen_edge_reset = EdgeReset::TopBottom,
            .keyList = {{"LTA", 21, 0.25F, 1, KeyType::MotionShoot, 1, 0, 2, 3, 5, 6, 7, 8, 9, 10, 11}},
            .jsList = {{241,
                        "JSRIGHT",
                        0.5F,
                        0.75F,
                        StickMode::Joystick,
                        12,
                        13,
                        14,
                        15,
                        6,
                        NVCFGSubPropertyKey{5, "B"},
                        {{7, "X", 16}},
                        {{8, "Y", 3}}}},
            .mouseSetting = NVCFGPropertyMouse{17, {{37, "C"}}, {{38, "Z"}}, {{39, "M1"}}},
            .macroList = {{13,
                           "RT",
                           MacroTrigger::HoldLoop,
                           12,
                           "LT",
                           {{0.125F, 0.375F, MacroActionType::LeftStickLink, 18, 19, 20, 21, 22, 23}}}}};
}

TEST_F(ConfigFileFormat, EveryRecordSurvivesWritingAndReading) {
    const NVCFGEntityList list{.modify = ModifyState::Edited,
                               .gamepadList = {fullEntity(), {}},
                               .keydMosList = {{.keyList = {{.key = "HOME", .key_id = 74}}}},
                               .v1List = {{.jsList = {{.key_id = 240, .key = "JSLEFT"}}}}};
    ASSERT_TRUE(NVCFGIOCenter::writeNVCByPath(file_, list));

    EXPECT_EQ(Json::parse(home_.read("file.nvc"))["gamepad_list"][0], Json::parse(kFullEntity));
    EXPECT_EQ(NVCFGIOCenter::readNVCByPath(file_), list);
}

TEST_F(ConfigFileFormat, LeavesOutWhatIsNotSetAndCompletesNames) {
    NVCFGEntityList list{.keydMosList = {{.keyList = {{.key_id = 100, .x = 0.123456F, .angle = 0, .duration = 0}},
                                          .jsList = {{.key_id = 240, .ban = 0, .start_delay = 0}},
                                          .mouseSetting = NVCFGPropertyMouse{},
                                          .macroList = {{.key_id = 107}}}}};

    EXPECT_EQ(getWriteEntity(list), Json::parse(R"({"modify": -1, "keyboard_mouse_list": [{
        "title": "", "desc": "", "screen_edge_reset": 0, "mouse_setting": {}, "macros": [{"key": "", "type": 0}],
        "keys": [{"key": "MOUSE_LEFT", "type": 0, "x": "0.1235", "y": "0.0000", "show": 1, "angle": 0}],
        "joysticks": [{"key": "WASD", "type": 0, "x": "0.0000", "y": "0.0000"}]}]})"));
    EXPECT_EQ(list.keydMosList[0].keyList[0].key, "MOUSE_LEFT");
}

TEST_F(ConfigFileFormat, SkipsWhatHasTheWrongTypeAndReadsTheRest) {
    const NVCFGEntity expected{
        .desc = "kept",
        .keyList = {{.key = "NOPE", .key_id = kNoKey, .x = 0.5F, .type = KeyType::Swipe, .show = 0, .range = -7}},
        .macroList = {{.macro_keys = {{}}}, {.key_id_cancel = kNoKey, .key_cancel = "NOPE"}}};

    EXPECT_EQ(readGamepad(R"(3, [], {"title": 5, "desc": "kept", "joysticks": {}, "mouse_setting": [],
        "keys": [null, {"x": 1}, {"key": 4},
                 {"key": "NOPE", "x": 0.5, "y": [], "type": 2.9, "show": false, "angle": null, "range": " -7px"}],
        "macros": [{"key_cancel": "", "macro_keys": ["step", {}]}, {"key_cancel": "NOPE"}]})"),
              expected);
    for (const char* text : {"", "{", "[1]", R"({"modify": [], "v1_list": {"title": "x"}})"}) {
        EXPECT_EQ(read(text), NVCFGEntityList{}) << text;
    }
}

TEST_F(ConfigFileFormat, SurvivesWildNumbersAndDeepNesting) {
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    const NVCFGPropertyKey key =
        readGamepad(
            R"({"keys": [{"key": "A", "x": 1e300, "y": "nan", "range": 1e30, "angle": "-99999999999", "show": )" +
            deep + "}]}")
            .keyList.at(0);

    EXPECT_TRUE(std::isfinite(key.x));
    EXPECT_EQ(key.y, 0);
    EXPECT_EQ(key.range, std::numeric_limits<int>::max());
    EXPECT_EQ(key.angle, std::numeric_limits<int>::min());
    EXPECT_EQ(key.show, 1);
}

TEST_F(ConfigFileFormat, AnEdgeResetGameResetsAtAllEdges) {
    listGameIn(&HostGameLists::edgeReset);
    EXPECT_EQ(readGamepad(R"({"screen_edge_reset": 0})").screen_edge_reset, EdgeReset::AllEdges);
}

TEST_F(ConfigFileFormat, AFairPlayGameGetsPlainClicksOnly) {
    listGameIn(&HostGameLists::fairPlay);
    const NVCFGEntity expected{
        .keyList = {{.key = "A", .key_id = 4, .type = KeyType::Click, .sub_type = 0, .speedy_gua = 0},
                    {.key = "X", .key_id = 7, .type = KeyType::MotionView, .sub_type = 1, .speedy_gua = 0},
                    {.key = "B", .key_id = 5, .x = 0.5F, .y = 0.25F, .type = KeyType::Click, .sub_type = 0}}};

    EXPECT_EQ(readGamepad(R"({
        "keys": [{"key": "A", "type": 1, "sub_type": 1}, {"key": "X", "type": 3, "sub_type": 1, "speedy_gua": 9}],
        "macros": [{"key": "Y"}, {"key": "B", "macro_keys": [{"x": 0.5, "y": 0.25}, {"x": 1}]}]})"),
              expected);
}

}  // namespace
}  // namespace nv
