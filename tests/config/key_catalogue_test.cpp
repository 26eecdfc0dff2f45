#include "config/key_catalogue.h"

#include <gmock/gmock.h>

#include <set>

#include "config/config_fixture.h"
#include "config/key_pictures.h"

namespace nv {
namespace {

using enum ControllerKind;

TEST(KeyCatalogue, EveryNameLeadsBackToItsId) {
    for (const auto& [kind, count] : {std::pair{Gamepad, 52U}, {KeyboardMouse, 109U}, {Keypad, 8U}}) {
        EXPECT_EQ(NVCFGCenter::keyIds(kind).size(), count);
        for (const int id : NVCFGCenter::keyIds(kind)) {
            EXPECT_EQ(NVCFGCenter::getKeyIDByName(NVCFGCenter::getKeyNameByID(id, kind), kind), id);
        }
    }
}

TEST(KeyCatalogue, EachKindHasItsOwnIds) {
    const struct {
        const char* name;
        std::array<int, 3> ids;
    } cases[] = {
        {"A", {4, 4, 4}},         {"a", {-1, -1, -1}},        {"", {-1, -1, -1}},         {"HOME", {19, 74, -1}},
        {"MOUSE", {43, 116, -1}}, {"JSLEFT", {240, -1, 240}}, {"WASD", {-1, 240, -1}},    {"Z", {38, 29, -1}},
        {"M2Y", {51, -1, -1}},    {"NUM_DEL", {-1, 99, -1}},  {"CAPSLOCK", {-1, 57, -1}}, {"ALT", {-1, 111, -1}},
    };
    for (const auto& [name, ids] : cases) {
        for (const ControllerKind kind : kControllerKinds) {
            EXPECT_EQ(NVCFGCenter::getKeyIDByName(name, kind), ids[static_cast<std::size_t>(kind)]) << name;
        }
    }
}

TEST(KeyCatalogue, LabelsAndPicturesFollowKindAndModel) {
    const struct {
        ControllerKind kind;
        int id;
        const char* model;
        const char* label;
        const char* front;
        const char* applied;
    } cases[] = {
        {Gamepad, 4, "", "A", "vantamap_gp_front_a", "vantamap_gp_after_a"},
        {Gamepad, 14, "Tarsel", "L3", "vantamap_gp_front_l3_normal", "vantamap_gp_after_l3"},
        {Gamepad, 25, "", "LT+RB", "vantamap_gp_front_ltrb_normal", "vantamap_gp_after_ltrb"},
        {Gamepad, 241, "", "右摇杆", "vantamap_gp_front_rightstick", "vantamap_gp_after_rightstick"},
        {Gamepad, 43, "", "飞鼠", "", ""},
        {Gamepad, 16, "", "未知", "", ""},
        {KeyboardMouse, 39, "", "0", "vantamap_km_front_0", "vantamap_km_after_0"},
        {KeyboardMouse, 42, "", "Backspace", "vantamap_km_front_", "vantamap_km_after_"},
        {KeyboardMouse, 50, "", "Non-US", "vantamap_front_def", "vantamap_after_def"},
        {KeyboardMouse, 89, "", "Num_1", "vantamap_km_front_num1", "vantamap_km_after_num1"},
        {KeyboardMouse, 103, "", "鼠标前进", "vantamap_km_front_mouseforward", "vantamap_km_after_mouseforward"},
        {KeyboardMouse, 107, "", "未知", "vantamap_front_def", "vantamap_after_def"},
        {Keypad, 14, "Tarsel 2", "LOGO", "vantamap_gp_front_logo_normal", "vantamap_gp_after_logo"},
        {Keypad, 14, "My TARSEL2", "L3", "vantamap_gp_front_l3_normal", "vantamap_gp_after_l3"},
        {Keypad, 6, "Tarsel", "LOGO", "vantamap_gp_front_select_normal", "vantamap_gp_after_select"},
        {Keypad, 6, "Tarsel2", "LOGO", "vantamap_gp_front_logo_normal", "vantamap_gp_after_logo"},
        {Keypad, 39, "Tarsel2", "M", "vantamap_gp_front_m_normal", "vantamap_gp_after_m"},
    };
    for (const auto& [kind, id, model, label, front, applied] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(NVCFGCenter::getDisplayNameByID(id, kind, model), label);
        EXPECT_EQ(NVCFGCenter::getDefResNameByKey(id, kind, model), front);
        EXPECT_EQ(NVCFGCenter::getApplyedResByKey(id, kind, model), applied);
    }
}

/// The gamepad ids, named or not, for which the test holds.
template <typename Test>
std::vector<int> idsWhere(Test test) {
    std::vector<int> ids;
    for (int id = -1; id < 256; ++id) {
        if (test(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

TEST(KeyCatalogue, KnowsWhichKeysAModelLacks) {
    const auto lacking = [](const char* model) {
        return idsWhere([&](int id) { return !NVCFGCenter::isKeyEnbleByGampad(id, model); });
    };
    const auto having = [](const char* model) {
        auto ids = NVCFGCenter::keyIds(Gamepad);
        std::erase_if(ids, [&](int id) { return !NVCFGCenter::isKeyEnbleByGampad(id, model); });
        return ids;
    };
    const std::vector<int> pimo{15, 18, 19, 20, 27, 28, 35, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51};

    EXPECT_THAT(lacking(""), testing::IsEmpty());
    EXPECT_THAT(lacking("Norvik CRESTEL"), testing::IsEmpty());
    EXPECT_EQ(lacking("Norvik Pimo"), pimo);
    EXPECT_EQ(lacking("Norvik Pimo 2"), (std::vector{15, 18, 19, 20, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51}));
    EXPECT_EQ(lacking("crestel"), std::vector(pimo.begin() + 4, pimo.end()));
    EXPECT_EQ(having("Tarsel2"), (std::vector{4, 5, 6, 10, 12, 14, 39, 240}));
    EXPECT_EQ(having("Tarsel"), (std::vector{4, 5, 10, 12, 14, 240}));

    auto greyed = pimo;
    greyed.insert(greyed.begin(), gamepad::kL3);
    EXPECT_EQ(idsWhere([](int id) { return NVCFGCenter::getDefResNameByKey(id, false).ends_with("_disable"); }),
              greyed);
}

TEST(KeyCatalogue, ListsEveryPictureThatItCanNameOnce) {
    std::set<std::string> named{std::string(kDisabledLogoPicture)};
    for (int id = -1; id < 256; ++id) {
        named.insert(NVCFGCenter::getDefResNameByKey(id, false));
        for (const ControllerKind kind : kControllerKinds) {
            for (const char* model : {"Tarsel", "Tarsel2"}) {
                named.insert(NVCFGCenter::getDefResNameByKey(id, kind, model));
                named.insert(NVCFGCenter::getApplyedResByKey(id, kind, model));
            }
        }
    }
    named.erase("");

    std::multiset<std::string> listed;
    for (const KeyPicture& picture : allKeyPictures()) {
        listed.insert(picture.name);
    }
    EXPECT_THAT(listed, testing::ElementsAreArray(named));
}

class KindConversion : public test::ConfigTest {
protected:
    const NVCFGEntity gamepad_{
        .title = "Mine",
        .screen_edge_reset = EdgeReset::LeftRight,
        .keyList = {{.key = "A", .key_id = 4, .x = 0.5F, .type = KeyType::MotionView},
                    {.key = "LTA", .key_id = 21, .type = KeyType::RightStickView},
                    {.key = "LT", .key_id = 12, .type = KeyType::LeftStickLink, .radius = 9}},
        .jsList = {{.key_id = 240, .type = StickMode::Joystick}, {.key_id = 241, .type = StickMode::View}}};
};

TEST_F(KindConversion, KeyboardGetsTheCounterpartsWasdAndTheMouseView) {
    const NVCFGEntity converted = NVCFGCenter::gamepadEntity2KeyboardEntity(gamepad_);

    const std::vector<NVCFGPropertyKey> keys{
        {.key = "Q", .key_id = 20, .x = 0.5F, .type = KeyType::Click, .sub_type = 0},
        {.key = "", .key_id = kNoKey, .type = KeyType::Click, .sub_type = 0},
        {.key = "SHIFT", .key_id = 108, .type = KeyType::LeftStickLink, .radius = 9},
        {.key = "MOUSE", .key_id = 116, .x = 0.8F, .y = 0.2F, .type = KeyType::MotionView}};
    EXPECT_EQ(converted.keyList, keys);
    ASSERT_EQ(converted.jsList.size(), 1U);
    EXPECT_EQ(converted.jsList[0].mapping_keys,
              (std::vector<NVCFGSubPropertyKey>{{26, "W", 0}, {4, "A", 3}, {22, "S", 2}, {7, "D", 1}}));
    EXPECT_EQ(converted.screen_edge_reset, EdgeReset::LeftRight);
}

TEST_F(KindConversion, KeypadKeepsOnlyTheKeysThatItHas) {
    listGameIn(&HostGameLists::edgeReset);
    const NVCFGEntity expected{
        .title = "Mine",
        .screen_edge_reset = EdgeReset::AllEdges,
        .keyList = {{.key = "A", .key_id = 4, .x = 0.5F, .type = KeyType::Click, .sub_type = 0}, gamepad_.keyList[2]}};
    EXPECT_EQ(NVCFGCenter::gamepadEntity2bbEntity(gamepad_), expected);
}

}  // namespace
}  // namespace nv
