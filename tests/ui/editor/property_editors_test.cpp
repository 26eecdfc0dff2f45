#include "editor_fixture.h"

namespace nv::test {
namespace {

using enum ControllerKind;

constexpr Point kKey{1440, 810};
constexpr const char* kConfirm = "完成";
constexpr const char* kCancel = "取消";

class IconProperties : public EditorFixture {
protected:
    void openEditorAt(Point icon) {
        stage_.tap(icon);
        stage_.tap(icon);
        stage_.wait(kFadeDuration);
    }

    std::string topView() { return editor_->subviews().back()->className(); }
};

TEST_F(IconProperties, TheSecondTapOpensTheEditorThatFitsTheKey) {
    const struct {
        ControllerKind kind;
        Picture icon;
        const char* editor;
    } cases[] = {
        {Gamepad, gamepadIcon("up"), "NVCFGFloatingKeyProperty"},
        {Gamepad, gamepadIcon("leftstick"), "NVCFGFloatingJSProperty"},
        {Gamepad, gamepadIcon("rightstick"), "NVCFGFloatingJSProperty"},
        {KeyboardMouse, keyboardIcon("asdw"), "NVCFGFloatingKBWASDProperty"},
        {KeyboardMouse, keyboardIcon("mouse"), "NVCFGFloatingKBMouseProperty"},
        {KeyboardMouse, keyboardIcon("shift"), "NVCFGFloatingKeyProperty"},
        {Keypad, gamepadIcon("leftstick"), "NVCFGFloatingJSProperty"},
    };
    // A scale that no double holds exactly.
    stage_.resize(Stage::kSmallScreen);
    const Point spot{700, 280};
    for (const auto& [kind, icon, editor] : cases) {
        SCOPED_TRACE(icon.name);
        open(kind);
        stage_.tap(icon);
        stage_.tap(icon);
        stage_.drag(icon, spot);
        stage_.tap({50, 350});
        stage_.tap(spot);
        EXPECT_NE(topView(), editor);
        for (const char* button : {kCancel, kConfirm}) {
            stage_.tap(spot);
            EXPECT_EQ(topView(), editor);
            stage_.tap(button);
            EXPECT_NE(topView(), editor);
        }
    }
}

TEST_F(IconProperties, ConfirmingAKeyKeepsItsValuesAndUnfoldsThePanel) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kA, 0.75F, 0.75F)}});
    stage_.tap(kFold);
    openEditorAt(kKey);
    stage_.tap("急速点击");
    stage_.tap({1500, 1000});
    stage_.tap(kCancel);
    EXPECT_EQ(sideAt(kKey), 170);
    EXPECT_FALSE(stage_.shows(kApply));

    stage_.tap(kKey);
    stage_.tap("连续点击");
    stage_.tap(kConfirm);
    EXPECT_EQ(sideAt(kKey), 136);
    EXPECT_EQ(apply().keyList.at(0).sub_type, click_sub_type::kContinuous);

    pickUp(kKey, kEmptySpot);
    EXPECT_TRUE(stage_.shows("将不用的图标拖到“垃圾桶”，让它归位到面板"));
}

TEST_F(IconProperties, AnAbandonedEditLeavesTheWorkingConfigurationAlone) {
    const NVCFGEntity before = *preferences().library().getCurrentNVC();
    open(Gamepad, *preferences().library().getCurrentNVC());
    stage_.drag(placed().back(), kKey);
    stage_.tap(kKey);
    stage_.tap("连续点击");
    stage_.tap(kConfirm);
    EXPECT_NE(editor_->doApply(), before);
    stage_.tap(kAbandon);
    EXPECT_FALSE(editor_);
    EXPECT_EQ(*preferences().library().getCurrentNVC(), before);
}

TEST_F(IconProperties, AConfirmedMacroKeyGoesToItsFirstAction) {
    open(Gamepad, {.macroList = {macroKey(gamepad::kStart, 0.75F, 0.75F)}});
    stage_.drag(kKey, kEmptySpot);
    stage_.tap(kEmptySpot);
    stage_.tap(kConfirm);
    EXPECT_EQ(placed().at(0)->frame(), Rect::around(kKey, {136, 136}));
}

TEST_F(IconProperties, OnlyTheOtherKeysActionsCountTowardsTheLimit) {
    for (const std::size_t others : {100, 99}) {
        open(Gamepad, {.macroList = {macroKey(gamepad::kA, 0.75F, 0.75F, 20), macroKey(gamepad::kB, 0.1F, 0.5F, 50),
                                     macroKey(gamepad::kLTA, 0.1F, 0.9F, others - 50)}});
        openEditorAt(kKey);
        stage_.tap("编辑宏");
        EXPECT_EQ(stage_.shows("所有宏动作最多设置100个"), others == 100);
    }
}

TEST_F(IconProperties, TheMacroEditorClearsTheScreenUntilItReports) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kB, 0.1F, 0.5F)}, .macroList = {macroKey(gamepad::kA, 0.75F, 0.75F)}});
    const NVCFGEntity before = editor_->doApply();
    const auto moveTheAction = [&] {
        stage_.tap("编辑宏");
        stage_.wait(kFadeDuration);
        EXPECT_THAT(stage_.all<NVCFGFloatingItem>(), testing::IsEmpty());
        EXPECT_FALSE(stage_.shows(kApply));
        stage_.drag(kKey, {480, 540});
    };

    openEditorAt(kKey);
    moveTheAction();
    stage_.tap(kCancel);
    stage_.wait(kFadeDuration);
    EXPECT_EQ(topView(), "NVCFGFloatingKeyProperty");
    EXPECT_EQ(editor_->doApply(), before);

    moveTheAction();
    stage_.tap(kConfirm);
    ASSERT_EQ(placed().size(), 2U);
    EXPECT_THAT(placed(), testing::Contains(testing::Property(&View::frame, Rect::around({480, 540}, {136, 136}))));
    EXPECT_THAT(apply().macroList, testing::ElementsAre(macroKey(gamepad::kA, 0.25F, 0.5F)));
}

}  // namespace
}  // namespace nv::test
