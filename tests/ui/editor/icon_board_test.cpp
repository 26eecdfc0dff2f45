#include "editor_fixture.h"

namespace nv::test {
namespace {

using enum ControllerKind;
using testing::ElementsAre;

class Board : public EditorFixture {
protected:
    void addKey(int keyId, Point where) {
        stage_.drag(Picture{"vantamap_front_def"}, where);
        ASSERT_TRUE(stage_.shows("请按下键盘或鼠标按键进行添加"));
        preferences().keyEvents().postNotificationKeyEvent(keyId);
        preferences().keyEvents().postNotificationKeyEvent(keyboard::kZ);
        stage_.frames(1);
        expectPromptGone();
    }

    void expectPromptGone() {
        EXPECT_FALSE(stage_.shows("请按下键盘或鼠标按键进行添加"));
        EXPECT_FALSE(preferences().keyEvents().enablePostKeyEvent());
        EXPECT_EQ(stage_.find(Picture{"vantamap_front_def"})->frame(), (Rect{1080.5, 553, 68, 68}));
    }
};

TEST_F(Board, AnUntouchedConfigurationComesBackAsItWas) {
    for (const ControllerKind kind : kControllerKinds) {
        preferences().setPeripheralType(kind);
        NVCFGEntity configuration = *preferences().library().getCurrentNVC();
        configuration.keyList[0].click_times = 7;
        configuration.keyList[0].x = 0.99F;
        configuration.mouseSetting = NVCFGPropertyMouse{.senty = 40};
        configuration.macroList = {macroKey(gamepad::kL3, 0.3F, 0.9F, 3)};
        open(kind, configuration, "Norvik Tarsel2");

        NVCFGEntity result = apply();
        EXPECT_THAT(result.keyList, testing::UnorderedElementsAreArray(configuration.keyList));
        result.keyList = configuration.keyList;
        EXPECT_EQ(result, configuration);
    }
}

TEST_F(Board, RecordsWithoutAFreeIconAreLeftOutOnAGamepad) {
    const auto a = [](float x) { return clickKey(gamepad::kA, x, 0.9F); };
    const NVCFGPropertyKey combination = clickKey(gamepad::kLTA, 0.5F, 0.9F);
    const NVCFGPropertyKey start = clickKey(gamepad::kStart, 0.6F, 0.9F);
    const NVCFGPropertyJS stick{.key_id = gamepad::kLeftStick, .x = 0.1F, .y = 0.5F};
    open(Gamepad, {.keyList = {combination, start, a(0.1F), a(0.2F), a(0.3F), a(0.4F)},
                   .jsList = {stick, {.key_id = gamepad::kLeftStick}},
                   .macroList = {macroKey(gamepad::kA, 0.7F, 0.9F), macroKey(gamepad::kB, 0, 0, 0)}});

    const NVCFGEntity result = apply();
    EXPECT_THAT(result.keyList, ElementsAre(a(0.1F), a(0.2F), a(0.3F), start, combination));
    EXPECT_THAT(result.jsList, ElementsAre(stick));
    EXPECT_THAT(result.macroList, ElementsAre());
}

TEST_F(Board, TheKeyboardMakesExtraIconsWhichTheTrashDeletes) {
    const NVCFGPropertyKey q = clickKey(keyboard::kQ, 0.25F, 0.75F);
    open(KeyboardMouse,
         {.keyList = {q, clickKey(keyboard::kE, 0.5F, 0.75F)}, .macroList = {macroKey(keyboard::kR, 0.75F, 0.75F)}});
    EXPECT_EQ(stage_.find(keyboardIcon("q"))->frame(), Rect::around({480, 810}, {66, 66}));
    EXPECT_EQ(stage_.find(keyboardIcon("r"))->frame(), Rect::around({1440, 810}, {68, 68}));

    stage_.drag(keyboardIcon("e"), kTrash);
    EXPECT_FALSE(stage_.shows(keyboardIcon("e")));
    stage_.tap(kEmptySpot);
    const NVCFGEntity result = apply();
    EXPECT_THAT(result.keyList, ElementsAre(q));
    EXPECT_EQ(result.macroList.size(), 1U);
}

TEST_F(Board, ADragTakesTheTopCopyAndLoadingTheFirst) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kUp, 0.25F, 0.75F)}});
    const Point slot = stage_.locate(gamepadIcon("up"));
    stage_.drag(slot, {960, 810});
    stage_.drag(slot, {1440, 810});
    EXPECT_EQ(editor_->subviews().front()->center(), (Point{1440, 810}));
    EXPECT_THAT(apply().keyList, ElementsAre(clickKey(gamepad::kUp, 0.25F, 0.75F), clickKey(gamepad::kUp, 0.75F, 0.75F),
                                             clickKey(gamepad::kUp, 0.5F, 0.75F)));
}

TEST_F(Board, WasdAndTheMouseViewStartWithRecordsOfTheirOwn) {
    open(KeyboardMouse);
    stage_.drag(keyboardIcon("asdw"), {480, 810});
    stage_.drag(keyboardIcon("mouse"), {1440, 810});

    const NVCFGEntity result = apply();
    EXPECT_THAT(result.jsList,
                ElementsAre(NVCFGPropertyJS{.key_id = 240,
                                            .key = "WASD",
                                            .x = 0.25,
                                            .y = 0.75,
                                            .type = StickMode::Joystick,
                                            .radius = 63,
                                            .start_delay = 0,
                                            .mapping_keys = {{26, "W", 0}, {4, "A", 3}, {22, "S", 2}, {7, "D", 1}}}));
    EXPECT_THAT(result.keyList,
                ElementsAre(NVCFGPropertyKey{
                    .key_id = 116, .x = 0.75, .y = 0.75, .type = KeyType::MotionView, .senty_x = 63, .senty_y = 63}));
}

TEST_F(Board, TheTrashForgetsAnIconsRecords) {
    open(Gamepad, {.macroList = {macroKey(gamepad::kA, 0.75F, 0.75F)}});
    stage_.drag({1440, 810}, kTrash);
    EXPECT_TRUE(stage_.find(gamepadIcon("a"))->subviews().empty());
    stage_.drag(gamepadIcon("a"), {480, 810});

    const NVCFGEntity result = apply();
    EXPECT_THAT(result.keyList, ElementsAre(clickKey(gamepad::kA, 0.25F, 0.75F)));
    EXPECT_THAT(result.macroList, ElementsAre());
}

TEST_F(Board, TheCustomKeyIconPlacesTheFirstKeyPressedUpToThreeTimes) {
    open(KeyboardMouse);
    for (const double x : {240, 480, 960, 1440}) {
        addKey(keyboard::kQ, {x, 810});
    }
    EXPECT_THAT(apply().keyList,
                ElementsAre(clickKey(keyboard::kQ, 0.125F, 0.75F), clickKey(keyboard::kQ, 0.25F, 0.75F),
                            clickKey(keyboard::kQ, 0.5F, 0.75F)));
}

TEST_F(Board, TheCustomKeyIconUsesAPaletteCopyWhereThereIsOne) {
    open(KeyboardMouse);
    addKey(keyboard::kShift, {480, 810});
    EXPECT_EQ(palette().size(), 35U);
    EXPECT_EQ(sideAt({480, 810}), 170);
    stage_.tap(kEmptySpot);
    EXPECT_EQ(sideAt({480, 810}), 68);
    stage_.drag({480, 810}, kTrash);
    EXPECT_EQ(palette().size(), 36U);
}

TEST_F(Board, ATapOnThePromptAddsNothing) {
    open(KeyboardMouse);
    stage_.drag(Picture{"vantamap_front_def"}, {480, 810});
    stage_.tap(kEmptySpot);
    expectPromptGone();
    EXPECT_EQ(placed().size(), 0U);
}

}  // namespace
}  // namespace nv::test
