#include <fmt/core.h>

#include <climits>

#include "ui/forms/key_slot.h"
#include "ui/forms/stepper_row.h"
#include "ui/property/editor_fixture.h"
#include "ui/property/keyboard/mouse_property_editor.h"
#include "ui/property/keyboard/wasd_property_editor.h"
#include "ui/property/stick/stick_property_editor.h"

namespace nv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Stick = NVCFGPropertyJS;
using Key = NVCFGPropertyKey;
using enum ControllerKind;

const Picture kLocked{"floatingsetting_locking"};
const Picture kUnlocked{"floatingsetting_notlocking"};

const Stick kFullJoystick{.type = StickMode::Joystick,
                          .radius = 90,
                          .ban = 30,
                          .start_delay = 4,
                          .shield_key = NVCFGSubPropertyKey{gamepad::kUp, "UP"},
                          .r_link_keys = {{gamepad::kLB, "LB", 20}, {gamepad::kLB, "LB", 127}}};
const Stick kFullView{.type = StickMode::View,
                      .senty_x = 40,
                      .senty_y = 41,
                      .r_link_keys = {{gamepad::kA, "A", 94}, {gamepad::kLTB, "LTB", 126}}};
const Stick kFullWasd{.key = "WASD",
                      .type = StickMode::Joystick,
                      .radius = 64,
                      .ban = 0,
                      .start_delay = 6,
                      .shield_key = NVCFGSubPropertyKey{keyboard::kMouseLeft, "MOUSE_LEFT"},
                      .r_link_keys = {{keyboard::kShift, "SHIFT", 100}},
                      .mapping_keys = {{keyboard::kI, "I", direction::kUp}}};

/// The records as those of the fixture's icon, in the middle of the screen.
Stick placed(Stick stick) {
    stick.key_id = gamepad::kLeftStick;
    stick.x = stick.y = 0.5;
    return stick;
}

Key mouseView(int horizontal, int vertical) {
    return {.key_id = keyboard::kMouseView,
            .x = 0.5,
            .y = 0.5,
            .type = KeyType::MotionView,
            .senty_x = horizontal,
            .senty_y = vertical};
}

class StickEditors : public PropertyFixture,
                     public NVCFGFloatingJSPropertyDelegate,
                     public NVCFGFloatingKBWASDPropertyDelegate,
                     public NVCFGFloatingKBMousePropertyDelegate {
protected:
    /// With the keyboard, the stick is WASD.
    void openStick(const std::optional<Stick>& stick, ControllerKind kind = Gamepad) {
        use(kind);
        icon_->propertyJS = stick;
        if (kind == KeyboardMouse) {
            open<NVCFGFloatingKBWASDProperty>(keyboard::kWasd);
        } else {
            open<NVCFGFloatingJSProperty>(gamepad::kLeftStick);
        }
    }

    void openMouse(const std::optional<Key>& key) {
        icon_->propertyKey = key;
        open<NVCFGFloatingKBMouseProperty>(keyboard::kMouseView);
    }

    template <typename Editor>
    void open(int keyId) {
        end("");
        icon_->key_id = keyId;
        icon_->setCenter(landscapeBounds().center());
        auto* editor = stage_.add<Editor>(*icon_);
        editor->setDelegate(this);
        editor_ = editor;
    }

    std::vector<int> values() {
        std::vector<int> values;
        for (const StepperRow* row : stage_.all<StepperRow>()) {
            values.push_back(row->value());
        }
        return values;
    }

    void tapMinus(int row) {
        const Rect frame = stage_.all<StepperRow>().at(row)->frameInWindow();
        stage_.tap({frame.x + 10, frame.center().y});
    }

    void tapSlot(int slot) { stage_.tap(stage_.all<KeySlot>().at(slot)->subviews().front().get()); }

    void capture(int slot, int keyId) {
        tapSlot(slot);
        preferences().keyEvents().postNotificationKeyEvent(keyId);
        stage_.frames(1);
    }

    void onFJPClose(NVCFGFloatingItem& /*key*/) override { end("close"); }
    void onFJPFinish(NVCFGFloatingItem& /*key*/) override { end("finish"); }
    void onKBWASDClose(NVCFGFloatingItem& /*key*/) override { end("close"); }
    void onKBWASDFinish(NVCFGFloatingItem& /*key*/) override { end("finish"); }
    void onKBMouseClose(NVCFGFloatingItem& /*key*/) override { end("close"); }
    void onKBMouseFinish(NVCFGFloatingItem& /*key*/) override { end("finish"); }
    void end(const char* report) {
        report_ = report;
        dismiss(editor_);
    }

    Weak<View> editor_;
    std::string report_;
};

/// Tall enough to show a whole advanced block.
class TallStickEditors : public StickEditors {
protected:
    TallStickEditors() { stage_.resize({1024, 768}); }
};

TEST_F(StickEditors, AStoredStickOpensInItsModeAndSurvivesThreeConfirms) {
    const auto inMode = [](StickMode mode) {
        Stick stick = kFullJoystick;
        stick.type = mode;
        return stick;
    };
    Stick viewWithLeftovers = kFullView;
    viewWithLeftovers.radius = 12;
    viewWithLeftovers.ban = 3;
    viewWithLeftovers.shield_key = kFullJoystick.shield_key;

    const struct {
        Texts row;
        Stick stick;
        ControllerKind kind = Gamepad;
    } cases[] = {
        {{"摇杆模式"}, {.type = StickMode::Joystick, .radius = 1, .senty_x = 7, .start_delay = 0}},
        {{"摇杆模式"}, {.type = StickMode::Joystick, .radius = 127, .ban = 0, .start_delay = 0}, Keypad},
        {{"摇杆模式"}, kFullJoystick},
        {{"视角模式"}, {.type = StickMode::View, .senty_x = 127, .senty_y = 127}},
        {{"视角模式"}, viewWithLeftovers},
        {{"按键模式"}, inMode(StickMode::Key)},
        {{"指向性模式"}, inMode(StickMode::Direction)},
        {{}, kFullWasd, KeyboardMouse},
    };
    for (const auto& [row, stick, kind] : cases) {
        SCOPED_TRACE(testing::PrintToString(row));
        icon_->propertyJS = placed(stick);
        for (int round = 0; round < 3; ++round) {
            openStick(icon_->propertyJS, kind);
            EXPECT_EQ(marked(), row);
            stage_.tap("完成");
            EXPECT_EQ(report_, "finish");
            EXPECT_EQ(icon_->propertyJS, placed(stick));
        }
    }
}

TEST_F(StickEditors, TheMouseViewKeyKeepsItsSpeedThroughThreeConfirms) {
    const struct {
        std::optional<Key> stored;
        Key saved;
        Picture lock;
    } cases[] = {
        {mouseView(40, 90), mouseView(40, 90), kUnlocked},
        {std::nullopt, mouseView(63, 63), kLocked},
        {mouseView(kNotSet, 0), mouseView(32, 32), kLocked},
        {mouseView(1, 200), mouseView(1, 127), kUnlocked},
        {Key{.type = KeyType::Click, .sub_type = 2, .senty_x = 5}, mouseView(5, 32), kUnlocked},
    };
    for (const auto& [stored, saved, lock] : cases) {
        SCOPED_TRACE(saved.senty_x);
        icon_->propertyKey = stored;
        for (int round = 0; round < 3; ++round) {
            openMouse(icon_->propertyKey);
            EXPECT_TRUE(stage_.shows(lock));
            tap({"鼠标键属性设置", "完成"});
            EXPECT_EQ(report_, "finish");
            EXPECT_EQ(icon_->propertyKey, saved);
        }
    }
}

TEST_F(TallStickEditors, EverySwitchSensitivitySurvivesAConfirm) {
    const auto confirmed = [this](int radius) {
        openStick(Stick{.type = StickMode::View, .r_link_keys = {{gamepad::kA, "A", radius}}});
        const int percent = values().at(2);
        stage_.tap("完成");
        return std::pair{percent, icon_->propertyJS->r_link_keys.at(0).radius};
    };
    for (int radius = 6; radius <= 126; ++radius) {
        EXPECT_EQ(confirmed(radius).second, radius);
    }
    EXPECT_EQ(confirmed(63), std::pair(100, 63));
    EXPECT_EQ(confirmed(94), std::pair(149, 94));
    EXPECT_EQ(confirmed(kNotSet), std::pair(63, kDefaultSwitchRadius));
    EXPECT_EQ(confirmed(INT_MAX), std::pair(200, 126));
}

TEST_F(StickEditors, ConfirmWritesTheChosenModeWithinItsRanges) {
    const Stick fresh{.type = StickMode::Joystick, .radius = 63, .start_delay = 0};
    const Stick view{.type = StickMode::View, .radius = 9, .senty_x = 5};
    const Stick formerView{.type = StickMode::Joystick, .radius = 63, .senty_x = 5, .start_delay = 0};
    const NVCFGSubPropertyJSLinkKey a{gamepad::kA, "A", 10};
    const NVCFGSubPropertyJSLinkKey b{gamepad::kB, "B", 20};
    const struct {
        const char* name;
        std::optional<Stick> stored;
        std::vector<Target> taps;
        Stick saved;
        ControllerKind kind = Gamepad;
    } cases[] = {
        {"no record", {}, {"左摇杆属性设置"}, fresh},
        {"no WASD record", {}, {"WASD属性设置"}, fresh, KeyboardMouse},
        {"unknown mode", Stick{.type = StickMode{3}, .radius = 9}, {}, fresh},
        {"the keypad has no view mode", view, {}, formerView, Keypad},
        {"nor has WASD", view, {}, formerView, KeyboardMouse},
        {"to view mode", {}, {"视角模式", kPlus}, {.type = StickMode::View, .senty_x = 64, .senty_y = 64}},
        {"to key mode", {}, {kPlus, "按键模式"}, {.type = StickMode::Key}},
        {"to direction mode", {}, {"指向性模式", kMinus}, {.type = StickMode::Direction, .radius = 49}},
        {"a hidden page keeps its values",
         {},
         {kPlus, "按键模式", "摇杆模式"},
         {.type = StickMode::Joystick, .radius = 63, .start_delay = 1}},
        {"radii do not become sensitivities",
         Stick{.type = StickMode::Joystick, .r_link_keys = {a}},
         {"视角模式", "高级设置"},
         {.type = StickMode::View, .senty_x = 63, .senty_y = 63}},
        {"values out of range, and a third switch key",
         Stick{.type = StickMode::Joystick, .radius = 200, .r_link_keys = {a, b, a}},
         {},
         {.type = StickMode::Joystick, .radius = 127, .ban = 0, .start_delay = 0, .r_link_keys = {a, b}}},
        {"an unset view sensitivity plays, and stays, at the default speed",
         Stick{.type = StickMode::View, .senty_x = kNotSet, .senty_y = 0},
         {},
         {.type = StickMode::View, .senty_x = kDefaultSensitivity, .senty_y = 1}},
        {"an unset switch radius plays, and stays, at the default",
         Stick{.type = StickMode::Joystick, .radius = 63, .r_link_keys = {{gamepad::kA, "A", kNotSet}}},
         {},
         {.type = StickMode::Joystick,
          .radius = 63,
          .ban = 0,
          .start_delay = 0,
          .r_link_keys = {{gamepad::kA, "A", kDefaultSwitchRadius}}}},
        {"the lock follows the clamped values",
         Stick{.type = StickMode::View, .senty_x = 130, .senty_y = 140},
         {kMinus},
         {.type = StickMode::View, .senty_x = 126, .senty_y = 126}},
        {"closed joystick block",
         kFullJoystick,
         {"高级设置"},
         {.type = StickMode::Joystick, .radius = 90, .start_delay = 4}},
        {"closed view block", kFullView, {"高级设置"}, {.type = StickMode::View, .senty_x = 40, .senty_y = 41}},
        {"reopened block", kFullJoystick, {"高级设置", "高级设置"}, kFullJoystick},
    };
    for (const auto& [name, stored, taps, saved, kind] : cases) {
        SCOPED_TRACE(name);
        openStick(stored, kind);
        tap(taps);
        stage_.tap("取消");
        EXPECT_EQ(report_, "close");
        EXPECT_EQ(icon_->propertyJS, stored);

        openStick(stored, kind);
        tap(taps);
        stage_.tap("完成");
        EXPECT_EQ(icon_->propertyJS, placed(saved));
    }

    openMouse({});
    tap({kPlus, "取消"});
    EXPECT_EQ(report_, "close");
    EXPECT_FALSE(icon_->propertyKey);
}

TEST_F(TallStickEditors, OnlyWasdStepsDownToZero) {
    for (const auto& [kind, lowest] : {std::pair{Gamepad, 1}, {KeyboardMouse, 0}}) {
        openStick(Stick{.type = StickMode::Joystick, .radius = 2, .ban = 2, .start_delay = 2}, kind);
        for (const int row : {0, 1, 4, 0, 1, 4}) {
            tapMinus(row);
        }
        EXPECT_THAT(values(), ElementsAre(1, lowest, 63, 63, lowest));
    }
}

TEST_F(TallStickEditors, ALoneSecondKeyReopensInTheFirstSlot) {
    openStick({});
    stage_.tap("高级设置");
    capture(0, gamepad::kA);
    capture(1, gamepad::kB);
    capture(2, gamepad::kB);
    tapSlot(0);
    tapMinus(3);
    stage_.tap("完成");
    EXPECT_THAT(icon_->propertyJS->r_link_keys, ElementsAre(NVCFGSubPropertyJSLinkKey{gamepad::kB, "B", 62}));
    EXPECT_EQ(icon_->propertyJS->shield_key, (NVCFGSubPropertyKey{gamepad::kB, "B"}));

    openStick(icon_->propertyJS);
    EXPECT_EQ(stage_.all<KeySlot>().at(0)->key(), gamepad::kB);
    EXPECT_THAT(values(), ElementsAre(63, 0, 62, 63, 0));
}

TEST_F(TallStickEditors, KeysKeepTheirNamesWhenAnotherControllerConnects) {
    openStick(kFullJoystick);
    use(KeyboardMouse);
    stage_.tap("完成");
    EXPECT_EQ(icon_->propertyJS, placed(kFullJoystick));

    use(Gamepad);
    icon_->propertyJS = kFullWasd;
    open<NVCFGFloatingKBWASDProperty>(keyboard::kWasd);
    EXPECT_TRUE(stage_.shows(Picture{"vantamap_km_front_shift"}));
    tap({"WASD属性设置", "完成"});
    EXPECT_EQ(icon_->propertyJS, placed(kFullWasd));
}

TEST_F(TallStickEditors, EachQuestionMarkExplainsItsHeading) {
    const std::pair<Stick, std::string> topics[] = {{kFullJoystick, "切换半径"},
                                                    {kFullJoystick, "屏蔽摇杆键"},
                                                    {kFullJoystick, "归零半径"},
                                                    {kFullView, "切换灵敏度"}};
    for (const auto& [stick, heading] : topics) {
        openStick(stick);
        stage_.tap(stage_.locate(heading) + Scale::editor().point(125, 0));
        stage_.wait(0.5);
        EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
        stage_.screenshot("stick_help_" + heading);
        tap({heading + "功能介绍", "确定"});
        EXPECT_FALSE(stage_.shows("确定"));
    }
}

class StickEditorsLayout : public StickEditors, public testing::WithParamInterface<Size> {
protected:
    StickEditorsLayout() { stage_.resize(GetParam()); }

    void expectReadable(const char* page) {
        expectSheetReadableToItsEnd(fmt::format("stick_editor_{}_{}", GetParam().width, page));
    }
};

TEST_P(StickEditorsLayout, EveryPageIsUncutAndScrollsToItsEnd) {
    openStick({});
    for (const char* mode : {"摇杆模式", "视角模式", "按键模式"}) {
        stage_.tap(mode);
        expectReadable(mode);
    }
    // This page is shorter than any screen, so its text ends in sight.
    stage_.tap("指向性模式");
    EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
    EXPECT_THAT(stage_.texts().back(), testing::EndsWith("释放技能。"));

    openStick(kFullJoystick);
    expectReadable("joystick");
    openStick(kFullView);
    expectReadable("view");
    openStick({}, Keypad);
    EXPECT_FALSE(stage_.shows("视角模式"));
    openStick(kFullWasd, KeyboardMouse);
    expectReadable("wasd");
    openMouse({});
    expectReadable("mouse");
}

TEST_P(StickEditorsLayout, ClosingTheAdvancedBlockAtThePagesEndLeavesItUsable) {
    for (const auto& [stick, kind] :
         {std::pair{kFullJoystick, Gamepad}, {kFullView, Gamepad}, {kFullWasd, KeyboardMouse}}) {
        openStick(stick, kind);
        scrollToEnd();
        sheet().setAdvancedOpen(false);
        stage_.wait(1);
        EXPECT_LE(sheet().contentOffset().y + sheet().frame().height, sheet().contentSize().height + 0.01);

        stage_.tap("高级设置");
        EXPECT_TRUE(sheet().isAdvancedOpen());
    }
}

TEST_F(StickEditors, ASquarerScreenScrollsNoFurtherThanTheSettingsReach) {
    stage_.resize({1024, 768});
    openStick(kFullJoystick);
    scrollToEnd();
    EXPECT_GT(stage_.locate("切换半径").y, sheet().frameInWindow().y);
}

INSTANTIATE_TEST_SUITE_P(Screens, StickEditorsLayout, testing::ValuesIn(kEditorScreens));

}  // namespace
}  // namespace nv::test
