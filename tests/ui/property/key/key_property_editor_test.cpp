#include "ui/property/key/key_property_editor.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <array>
#include <climits>

#include "config/preferences.h"
#include "host/deployment.h"
#include "platform/core/environment.h"
#include "ui/forms/key_naming.h"
#include "ui/forms/stepper_row.h"
#include "ui/property/editor_fixture.h"

namespace nv {
namespace {

using test::kMinus;
using test::kPlus;
using test::Picture;
using test::Texts;
using testing::ElementsAre;
using testing::IsEmpty;
using Key = NVCFGPropertyKey;
using Macro = NVCFGPropertyMacro;
using enum KeyType;
using enum ControllerKind;

constexpr char kFairPlayNotice[] =
    "为了保证竞技的公平性，即日起将禁用刺激战场国服和国际服的宏定义、连续点击和辅助射击功能，感谢你的理解。";

/// The record as that of the fixture's icon: key A in the middle of the screen.
Key placed(Key key) {
    key.key_id = gamepad::kA;
    key.x = 0.5;
    key.y = 0.5;
    return key;
}

Macro macroOf(MacroTrigger trigger, int actions) {
    return {.key_id = gamepad::kA, .type = trigger, .macro_keys = std::vector<NVCFGSubPropertyMacro>(actions)};
}

class KeyEditor : public test::PropertyFixture, public NVCFGFloatingKeyPropertyDelegate {
protected:
    void open(const Key& key) { open(placed(key), std::nullopt); }
    void open(const Macro& macro) { open(std::nullopt, macro); }
    void open(std::optional<Key> key, std::optional<Macro> macro) {
        dismiss(editor_);
        report_.clear();
        icon_->setCenter(landscapeBounds().center());
        icon_->key_type = macro ? NVCFGFloatingItem::Record::Macro : NVCFGFloatingItem::Record::Key;
        icon_->propertyKey = std::move(key);
        icon_->propertyMacro = std::move(macro);
        editor_ = stage_.add<NVCFGFloatingKeyProperty>(*icon_);
        editor_->setDelegate(this);
    }

    static void enforceFairPlay() {
        overrideDeployment({.games = {.fairPlay = {platform::hostInfo().bundleIdentifier}}});
    }

    void onFKPClose(NVCFGFloatingItem& /*key*/) override { end("close"); }
    void onFKPFinish(NVCFGFloatingItem& /*key*/) override { end("finish"); }
    void onFKPMacro(NVCFGFloatingItem& /*key*/) override { end("macro"); }
    void end(const char* report) {
        report_ += report;
        dismiss(editor_);
    }

    Weak<NVCFGFloatingKeyProperty> editor_;
    std::string report_;
};

TEST_F(KeyEditor, EveryStoredTypeOpensOnItsRowsAndSurvivesConfirmAndCancel) {
    struct Case {
        Texts rows;
        Key key;
        ControllerKind kind = Gamepad;
    };
    std::vector<Case> cases{
        {{"点击", "普通点击"}, {.type = Click, .sub_type = 0, .show = 0, .angle = 90, .radius = 9}},
        {{"点击", "连续点击"}, {.type = Click, .sub_type = 1, .click_times = 17}},
        {{"点击", "按下点击"}, {.type = Click, .sub_type = 4, .duration = 0}},
        {{"点击", "松开点击"}, {.type = Click, .sub_type = 5, .duration = 34}},
        {{"点击", "按下松开点击"}, {.type = Click, .sub_type = 6, .duration = 200}},
        {{"点击", "急速点击"}, {.type = Click, .sub_type = 7, .duration = 5}},
        {{"FPS定制", "体感视角"}, {.type = MotionView, .sub_type = 0, .senty_x = 40, .senty_y = 80}},
        {{"FPS定制", "体感视角"}, {.type = MotionView, .sub_type = 1, .senty_x = 9, .senty_y = 9}},
        {{"FPS定制", "体感射击"}, {.type = MotionShoot, .senty_x = 20, .senty_y = 90, .speedy_gua = 0}},
        {{"FPS定制", "鼠标关联"}, {.type = MotionShoot, .senty_x = 1, .senty_y = 127}, KeyboardMouse},
        {{"FPS定制", "右摇杆视角"}, {.type = RightStickView, .js_link = 5, .radius = 37}},
        {{"MOBA定制", "左摇杆关联"}, {.type = LeftStickLink, .js_link = 4, .radius = 20}},
        {{"MOBA定制", "左摇杆关联"}, {.type = LeftStickLink, .js_link = 6, .radius = 21}, Keypad},
        {{"MOBA定制", "右摇杆关联"}, {.type = RightStickLink, .js_link = 2, .radius = 30}},
        {{"MOBA定制", "智能摇杆关联"}, {.type = SmartStickLink, .js_link = 14, .radius = 40}},
        {{"MOBA定制", "取消技能"}, {.type = Click, .sub_type = 2}},
        {{"MOBA定制", "查看地图"}, {.type = MapView, .js_link = 1, .radius = 50}},
        {{"MOBA定制", "查看地图"}, {.type = MapView, .js_link = 17, .radius = 51}},
        {{"MOBA定制", "MOBA攻击键"}, {.type = Click, .sub_type = 3}},
        // The keyboard's lists hide a row of each of these.
        {{"FPS定制"}, {.type = MotionView, .sub_type = 1, .senty_x = 5, .senty_y = 6}, KeyboardMouse},
        {{"查看地图"}, {.type = MapView, .js_link = 1, .radius = 50}, KeyboardMouse},
    };
    const char* const clockwise[]{"往上", "往右上", "往右", "往右下", "往下", "往左下", "往左", "往左上"};
    for (int eighth = 0; eighth < 8; ++eighth) {
        cases.push_back({{"划屏", clockwise[eighth]},
                         {.type = Swipe, .angle = 45 * eighth, .range = 80, .duration = 12},
                         kControllerKinds[eighth % 3]});
    }

    for (const Case& each : cases) {
        SCOPED_TRACE(each.rows.back());
        use(each.kind);
        open(each.key);
        EXPECT_EQ(marked(), each.rows);
        stage_.tap("完成");
        EXPECT_EQ(report_, "finish");
        EXPECT_EQ(icon_->propertyKey, placed(each.key));

        open(each.key);
        tap({each.key.show == 1 ? "显示" : "隐藏", "划屏", kPlus, "取消"});
        EXPECT_EQ(report_, "close");
        EXPECT_EQ(icon_->propertyKey, placed(each.key));
    }
}

TEST_F(KeyEditor, ConfirmStoresWhatTheSheetShows) {
    struct Case {
        const char* name;
        Key stored;
        std::vector<test::Target> taps;
        Key saved;
    };
    const Case cases[]{
        {"a key without a type is a click", {}, {"显示"}, {.type = Click, .sub_type = 0, .show = 0}},
        {"an unknown click is a normal one", {.type = Click, .sub_type = 9}, {}, {.type = Click, .sub_type = 0}},
        {"an odd duration rounds down",
         {.type = Click, .sub_type = 5, .duration = 7},
         {},
         {.type = Click, .sub_type = 5, .duration = 6}},
        {"values are clamped",
         {.type = Swipe, .angle = 90, .range = -1, .duration = 100},
         {},
         {.type = Swipe, .angle = 90, .range = 1, .duration = 80}},
        {"an unlisted angle starts afresh",
         {.type = Swipe, .angle = 30, .range = 9, .duration = 2},
         {},
         {.type = Swipe, .angle = 0, .range = 63, .duration = 10}},
        {"other types' fields stay",
         {.type = MapView, .js_link = 17, .radius = 9},
         {"点击", "急速点击"},
         {.type = Click, .sub_type = 7, .duration = 5, .js_link = 17, .radius = 9}},
        {"continuous click", {}, {"连续点击", kPlus}, {.type = Click, .sub_type = 1, .click_times = 5}},
        {"each click keeps its duration, and minus stops at one step",
         {},
         {"按下点击", kMinus, kMinus, "松开点击", kPlus, "按下点击"},
         {.type = Click, .sub_type = 4, .duration = 2}},
        {"each direction keeps its values",
         {},
         {"划屏", "往左", kPlus, "往下", kMinus, "往左"},
         {.type = Swipe, .angle = 270, .range = 63, .duration = 12}},
        {"each link keeps its values",
         {},
         {"MOBA定制", "智能摇杆关联", "反向", kPlus, "右摇杆关联", "独占", kMinus, "智能摇杆关联"},
         {.type = SmartStickLink, .js_link = 10, .radius = 64}},
        {"the marked main type goes back to its first row",
         {.type = RightStickLink, .js_link = 6, .radius = 9},
         {"MOBA定制"},
         {.type = LeftStickLink, .js_link = 0, .radius = 63}},
        {"map view", {}, {"MOBA定制", "查看地图"}, {.type = MapView, .js_link = 17, .radius = 63}},
        {"motion view keeps its values behind another sheet",
         {},
         {"FPS定制", kPlus, "右摇杆联动", "体感射击", kMinus, "体感视角"},
         {.type = MotionView, .sub_type = 1, .senty_x = 64, .senty_y = 64}},
        {"assisted shooting on",
         {},
         {"FPS定制", "体感射击", "高级设置", kPlus},
         {.type = MotionShoot, .senty_x = 63, .senty_y = 63, .speedy_gua = 11}},
        {"assisted shooting off",
         {.type = MotionShoot, .senty_x = 2, .senty_y = 3, .speedy_gua = 30},
         {"高级设置"},
         {.type = MotionShoot, .senty_x = 2, .senty_y = 3}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        open(each.stored);
        tap(each.taps);
        stage_.tap("完成");
        EXPECT_EQ(icon_->propertyKey, placed(each.saved));
    }
}

TEST_F(KeyEditor, AMotionKeyOpensLockedExactlyWhenItsStoredSensitivitiesAreEqual) {
    const Picture locked{"floatingsetting_locking"};
    const Picture unlocked{"floatingsetting_notlocking"};
    const struct {
        int horizontal;
        int vertical;
        std::array<int, 2> shown;
        const Picture& lock;
    } cases[]{
        // clang-format off
        {200, 127, {127, 127}, unlocked},
        {200, 200, {127, 127}, locked},
        {kNotSet, kNotSet, {32, 32}, locked},
        {kNotSet, 0, {32, 32}, unlocked},
        {kNotSet, 32, {32, 32}, unlocked},
        {40, 40, {40, 40}, locked},
        {40, 41, {40, 41}, unlocked},
        // clang-format on
    };
    for (const auto& [name, type] : {std::pair{"motion shoot", MotionShoot}, {"motion view", MotionView}}) {
        for (const auto& [horizontal, vertical, shown, lock] : cases) {
            SCOPED_TRACE(fmt::format("{} stored as {} and {}", name, horizontal, vertical));
            open(Key{.type = type, .sub_type = 0, .senty_x = horizontal, .senty_y = vertical});
            const std::vector<StepperRow*> rows = stage_.all<StepperRow>();
            EXPECT_EQ((std::array{rows.at(0)->value(), rows.at(1)->value()}), shown);
            EXPECT_TRUE(stage_.shows(lock));
        }
    }
}

TEST_F(KeyEditor, AnUnchangedConfirmKeepsEachStrengthAsItPlays) {
    constexpr std::array kStored{kNotSet, 0, 1, 127, 128, 200, 255, 256, INT_MAX};
    struct Kind {
        const char* name;
        Key (*stored)(int value);
        int Key::*field;
        /// For each of kStored.
        std::array<int, kStored.size()> saved;
    };
    // clang-format off
    const Kind kinds[]{
        {"a swipe's length", [](int value) { return Key{.type = Swipe, .angle = 90, .range = value, .duration = 12}; },
         &Key::range, {1, 1, 1, 127, 127, 127, 127, 127, 127}},
        {"a stick link's radius", [](int value) { return Key{.type = LeftStickLink, .js_link = 4, .radius = value}; },
         &Key::radius, {1, 1, 1, 127, 127, 127, 127, 127, 127}},
        {"a map view's sensitivity", [](int value) { return Key{.type = MapView, .js_link = 1, .radius = value}; },
         &Key::radius, {1, 1, 1, 127, 127, 127, 127, 127, 127}},
        {"a motion key's sensitivity",
         [](int value) { return Key{.type = MotionView, .sub_type = 0, .senty_x = 40, .senty_y = value}; },
         &Key::senty_y, {32, 32, 1, 127, 127, 127, 127, 127, 127}},
        {"a shooting key's assist",
         [](int value) { return Key{.type = MotionShoot, .senty_x = 40, .senty_y = 40, .speedy_gua = value}; },
         &Key::speedy_gua, {kNotSet, 0, 1, 127, 127, 127, 127, 127, 127}},
    };
    // clang-format on
    for (const Kind& kind : kinds) {
        for (std::size_t index = 0; index < kStored.size(); ++index) {
            SCOPED_TRACE(fmt::format("{} stored as {}", kind.name, kStored[index]));
            open(kind.stored(kStored[index]));
            stage_.tap("完成");
            EXPECT_EQ((*icon_->propertyKey).*kind.field, kind.saved[index]);
        }
    }
}

TEST_F(KeyEditor, TheStoredValuesAreInPlaceBeforeAnyTimePasses) {
    const Key key{.type = Swipe, .angle = 135, .range = 80, .duration = 12};
    open(key);
    EXPECT_TRUE(stage_.shows("A键属性设置"));
    EXPECT_FALSE(stage_.shows("编辑宏"));

    stage_.down("完成");
    stage_.up();

    EXPECT_EQ(report_, "finish");
    EXPECT_EQ(icon_->propertyKey, placed(key));
}

TEST_F(KeyEditor, ATypeThatTheListsLackIsKeptUntilAnotherIsPicked) {
    const std::pair<ControllerKind, Key> cases[]{
        {Keypad, {.type = Click, .sub_type = 2}},
        {Keypad, {.type = MotionView, .senty_x = 5, .senty_y = 6}},
        {Keypad, {.type = RightStickLink, .js_link = 2, .radius = 7}},
        {KeyboardMouse, {.type = RightStickView, .js_link = 5, .radius = 7}},
        {Gamepad, {.type = KeyType{9}}},
    };
    for (auto [kind, key] : cases) {
        use(kind);
        open(key);
        EXPECT_THAT(marked(), IsEmpty());
        EXPECT_THAT(stage_.all<Sheet>(), IsEmpty());
        tap({"显示", "完成"});
        key.show = 0;
        EXPECT_EQ(icon_->propertyKey, placed(key));

        open(key);
        tap({"划屏", "完成"});
        EXPECT_EQ(icon_->propertyKey->type, Swipe);
    }

    const Macro unknown = macroOf(MacroTrigger{5}, 3);
    open(unknown);
    stage_.tap("完成");
    EXPECT_EQ(icon_->propertyMacro, unknown);
    EXPECT_EQ(icon_->propertyKey, std::nullopt);
}

TEST_F(KeyEditor, TheKeyboardSkipsItsHiddenRows) {
    use(KeyboardMouse);
    open(Key{});
    stage_.tap("FPS定制");

    EXPECT_THAT(marked(), ElementsAre("FPS定制", "鼠标关联"));
    EXPECT_FALSE(stage_.shows("MOBA定制"));
    EXPECT_FALSE(stage_.shows("体感视角"));
}

TEST_F(KeyEditor, AStoredMacroSurvivesConfirmAndCancelOnEveryController) {
    const char* const triggers[]{"按下触发", "松开触发", "按住循环"};
    for (int index = 0; index < 3; ++index) {
        use(kControllerKinds[index]);
        Macro macro = macroOf(MacroTrigger{index}, 12);
        // Key 0 is a stop key like any other.
        macro.key_id_cancel = 0;
        macro.key_cancel = KeyNaming::current().storedName(0);
        open(macro);
        EXPECT_THAT(marked(), ElementsAre("宏定义", triggers[index]));
        EXPECT_TRUE(stage_.shows("12"));
        EXPECT_FALSE(stage_.shows("添加"));
        EXPECT_FALSE(stage_.shows("显示"));
        stage_.tap("完成");
        EXPECT_EQ(icon_->propertyMacro, macro);

        open(macro);
        tap({Picture{"floatingsetting_delete_key"}, "点击", "取消"});
        EXPECT_EQ(icon_->key_type, NVCFGFloatingItem::Record::Macro);
        EXPECT_EQ(icon_->propertyKey, std::nullopt);
        EXPECT_EQ(icon_->propertyMacro, macro);
    }

    open(macroOf(MacroTrigger::Press, 2));
    tap({"点击", "完成"});
    EXPECT_EQ(icon_->key_type, NVCFGFloatingItem::Record::Key);
    EXPECT_EQ(icon_->propertyKey, placed({.type = Click, .sub_type = 0}));
    EXPECT_EQ(icon_->propertyMacro, std::nullopt);
}

TEST_F(KeyEditor, AKeyBecomesAMacroOnlyThroughTheMacroEditorAndWithinTheLimit) {
    stage_.resize({1920, 1080});
    const Key key{.type = Click, .sub_type = 0};
    open(key);
    editor_->setCurSize(100);
    tap({"宏定义", "按住循环", "完成", "编辑宏"});
    EXPECT_EQ(report_, "");
    EXPECT_EQ(icon_->propertyKey, placed(key));
    EXPECT_TRUE(stage_.shows("所有宏动作最多设置100个"));
    stage_.wait(3.1);
    EXPECT_FALSE(stage_.shows("所有宏动作最多设置100个"));

    editor_->setCurSize(99);
    stage_.tap("编辑宏");

    const NVCFGSubPropertyMacro firstAction{0.2F, 574 / 1080.0F, MacroActionType::Tap, 2, 2};
    EXPECT_EQ(report_, "macro");
    EXPECT_EQ(icon_->key_type, NVCFGFloatingItem::Record::Macro);
    EXPECT_EQ(icon_->propertyKey, std::nullopt);
    EXPECT_EQ(icon_->propertyMacro,
              (Macro{.key_id = gamepad::kA, .type = MacroTrigger::HoldLoop, .macro_keys = {firstAction}}));
}

TEST_F(KeyEditor, TheStopKeyIsCapturedKeptAndRemoved) {
    const Macro plain = macroOf(MacroTrigger::Press, 1);
    Macro stopped = plain;
    stopped.key_id_cancel = gamepad::kUp;
    stopped.key_cancel = "UP";

    open(plain);
    stage_.tap("添加");
    preferences().keyEvents().postNotificationKeyEvent(gamepad::kUp);
    stage_.tap("完成");
    EXPECT_EQ(icon_->propertyMacro, stopped);

    open(stopped);
    EXPECT_FALSE(stage_.shows("添加"));
    stage_.screenshot("key_editor_stop_key");
    stage_.tap("编辑宏");
    EXPECT_EQ(icon_->propertyMacro, stopped);

    open(stopped);
    tap({Picture{"floatingsetting_delete_key"}, "完成"});
    EXPECT_EQ(icon_->propertyMacro, plain);
}

TEST_F(KeyEditor, FairPlayBlocksMacrosContinuousClicksAndAssistedShooting) {
    enforceFairPlay();
    for (const ControllerKind kind : kControllerKinds) {
        use(kind);
        open(Key{});
        for (const char* row : {"宏定义", "连续点击"}) {
            stage_.tap(row);
            EXPECT_TRUE(stage_.shows(kFairPlayNotice));
            stage_.tap("确定");
            EXPECT_THAT(marked(), ElementsAre("点击", "普通点击"));
        }
        tap({"划屏", "往下"});
        EXPECT_THAT(marked(), ElementsAre("划屏", "往下"));
    }

    // The covers stop only fingers: what is stored opens on its own rows.
    const Key continuous{.type = Click, .sub_type = 1, .click_times = 9};
    open(continuous);
    EXPECT_THAT(marked(), ElementsAre("点击", "连续点击"));
    stage_.tap("完成");
    EXPECT_EQ(icon_->propertyKey, placed(continuous));
    open(macroOf(MacroTrigger::Release, 3));
    EXPECT_THAT(marked(), ElementsAre("宏定义", "松开触发"));
    EXPECT_TRUE(stage_.shows("编辑宏"));

    use(Gamepad);
    open(Key{.type = MotionShoot, .senty_x = 2, .senty_y = 3, .speedy_gua = 30});
    stage_.screenshot("key_editor_fair_play");
    stage_.tap(kPlus);
    EXPECT_TRUE(stage_.shows(kFairPlayNotice));
    tap({"确定", "完成"});
    EXPECT_EQ(icon_->propertyKey->speedy_gua, kNotSet);
}

TEST_F(KeyEditor, OnlyTheMacroSheetKeepsItsScrollPosition) {
    for (const auto& [row, keeps] : {std::pair{"FPS定制", false}, {"宏定义", true}}) {
        open(Key{});
        stage_.tap(row);
        scrollToEnd();
        tap({"点击", row});
        stage_.wait(1);
        EXPECT_EQ(sheet().contentOffset().y > 0, keeps) << row;
    }
}

class KeyEditorLayout : public KeyEditor, public testing::WithParamInterface<std::tuple<Size, ControllerKind>> {};

TEST_P(KeyEditorLayout, EverySheetIsUncutAndScrollsToItsEnd) {
    const auto [screen, kind] = GetParam();
    stage_.resize(screen);
    use(kind);
    icon_->key_id = kind == KeyboardMouse ? int{keyboard::kMouseMiddle} : int{gamepad::kLTRB};
    open(Key{});

    for (const TypeLists::Group& group : KeyTypeCatalogue(kind).listRows({})) {
        if (group.row.hidden) {
            continue;
        }
        stage_.tap(group.row.title);
        for (const TypeRow& row : group.subTypes) {
            if (row.hidden) {
                continue;
            }
            stage_.tap(row.title);
            stage_.wait(0.5);
            if (stage_.shows("高级设置")) {
                stage_.tap("高级设置");
            }
            expectSheetReadableToItsEnd(
                fmt::format("key_editor_{}_{}_{}", screen.width, static_cast<int>(kind), row.title));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyEditorLayout,
                         testing::Combine(testing::ValuesIn(test::kEditorScreens),
                                          testing::ValuesIn(kControllerKinds)));

}  // namespace
}  // namespace nv
