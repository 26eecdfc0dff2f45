#include "editor_fixture.h"
#include "ui/editor/drag_hints.h"

namespace nv::test {
namespace {

using enum ControllerKind;
using Dragging = EditorFixture;

constexpr Color kHintLine = Color::rgb(0, 255, 255);
constexpr const char* kGuideTip = "按住并拖动图标可以调整映射位置|使用引导";
const Picture kA = gamepadIcon("a");

TEST_F(Dragging, ThePanelGivesWayBeyondFivePointsAndComesBack) {
    open(Gamepad);
    EXPECT_TRUE(stage_.shows(kGuideTip));
    const Point slot = stage_.locate(kA);
    pickUp(kA, slot + Point{15, 5});
    EXPECT_TRUE(stage_.shows(kApply));
    EXPECT_TRUE(stage_.shows(Picture{"trash"}));
    stage_.move(slot + Point{15, 5.5});
    EXPECT_FALSE(stage_.shows(kApply));
    EXPECT_EQ(palette().size(), 0U);

    stage_.move({300, 900});
    EXPECT_EQ(stage_.colorAt({1900, 900}), kHintLine);
    EXPECT_EQ(stage_.colorAt({300, 10}), kHintLine);
    stage_.up();
    EXPECT_NE(stage_.colorAt({300, 10}), kHintLine);
    EXPECT_TRUE(stage_.shows(kApply));
    EXPECT_TRUE(stage_.shows(kFold));
    EXPECT_TRUE(stage_.shows(kTapToEditHint));
    EXPECT_EQ(stage_.find({300, 900})->frame(), Rect::around({300, 900}, {170, 170}));
}

TEST_F(Dragging, AFoldedPanelStaysFoldedAndHidesWhatReturnsToIt) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kA, 0.75F, 0.75F)}});
    stage_.tap(kFold);
    stage_.drag(kA, kTrash);
    EXPECT_FALSE(stage_.shows(kA));
    EXPECT_FALSE(stage_.shows(kApply));
    EXPECT_EQ(stage_.find(kUnfold)->frame().width, 66);
}

TEST_F(Dragging, TheCentreStopsAtTheEdge) {
    open(Gamepad);
    const Point grip = stage_.locate(kA) + Point{30, -30};
    stage_.drag(grip, {1, 1079});
    EXPECT_EQ(placed().at(0)->center(), (Point{0, 1080}));
}

TEST_F(Dragging, TheTrashIsHarderToLeaveThanToEnter) {
    open(Gamepad);
    const Point beside = kTrash + Point{63, 0};
    pickUp(kA, beside);
    EXPECT_TRUE(stage_.shows(Picture{"trash"}));
    stage_.move(kTrash);
    stage_.move(beside);
    EXPECT_TRUE(stage_.shows(Picture{"trashOn"}));
    EXPECT_TRUE(stage_.shows("松手让图标归位到面板"));
    stage_.up();
    EXPECT_EQ(palette().size(), 38U);
    EXPECT_EQ(stage_.find(kA)->frame(), (Rect{569.5, 455, 68, 68}));
}

TEST_F(Dragging, ASecondFingerMovesNothingEvenAfterTheFirstHasLifted) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kStart, 0.75F, 0.75F)}});
    pickUp(kA, {300, 900});
    pickUp({1440, 810}, {1500, 900}, 1);
    stage_.up();
    stage_.move({1600, 900}, 1);
    stage_.up(1);
    EXPECT_EQ(stage_.locate(gamepadIcon("start_normal")), (Point{1440, 810}));
}

TEST_F(Dragging, NeverGoesOnUnderAPropertyEditor) {
    constexpr Point kStart{1440, 810};
    open(Gamepad, {.keyList = {clickKey(gamepad::kStart, 0.75F, 0.75F)}});
    pickUp(kA, {300, 900}, 1);
    stage_.tap(kStart);
    stage_.tap(kStart);
    EXPECT_FALSE(stage_.shows("完成"));
    stage_.up(1);

    stage_.down(Point{300, 900}, 1);
    stage_.tap(kStart);
    stage_.tap(kStart);
    stage_.move({320, 900}, 1);
    stage_.move({500, 900}, 1);
    stage_.up(1);
    stage_.tap("取消");
    EXPECT_EQ(placed().front()->center(), (Point{300, 900}));
}

TEST_F(Dragging, ACancelledPanIsADrop) {
    open(Gamepad);
    const auto touch = std::make_shared<platform::Touch>(stage_.window(), stage_.locate(kA));
    platform::Window::dispatch({{touch}});
    touch->setPhase(platform::TouchPhase::Moved);
    for (const Point point : {Point{500, 800}, Point{300, 900}}) {
        touch->setLocation(point);
        platform::Window::dispatch({{touch}});
    }
    EXPECT_FALSE(stage_.shows(kApply));
    touch->setPhase(platform::TouchPhase::Cancelled);
    platform::Window::dispatch({{touch}});

    stage_.drag(gamepadIcon("b"), {1600, 900});
    EXPECT_EQ(apply().keyList.size(), 2U);
}

TEST_F(Dragging, AnIconReleasedBeforeItHasMovedReturnsToItsSlot) {
    open(KeyboardMouse);
    const Picture customKey{"vantamap_front_def"};
    const Rect slot = stage_.find(customKey)->frame();
    stage_.down(customKey);
    stage_.move(slot.center() + Point{10, 0});
    stage_.up();
    EXPECT_EQ(stage_.find(slot.center())->frame(), slot);
    EXPECT_FALSE(preferences().keyEvents().enablePostKeyEvent());
}

TEST_F(Dragging, TheTipLineLeadsToTheTutorialOnlyUntilAnIconHasMoved) {
    const Picture skip{"novice_guidabce_skip_backImg"};
    open(Gamepad);
    stage_.tap(kGuideTip);
    ASSERT_TRUE(stage_.shows(skip));
    stage_.tap(skip);

    stage_.drag(kA, {300, 900});
    stage_.tap(kTapToEditHint);
    EXPECT_FALSE(stage_.shows(skip));
    EXPECT_TRUE(stage_.shows(kTapToEditHint));
}

TEST_F(Dragging, TheKeypadShowsItsTipLineOnlyMeanwhile) {
    open(Keypad);
    EXPECT_FALSE(stage_.shows(kGuideTip));
    pickUp(kA, {300, 900});
    EXPECT_TRUE(stage_.shows(kTapToEditHint));
    stage_.up();
    EXPECT_FALSE(stage_.shows(kTapToEditHint));
}

TEST_F(Dragging, AReservedKeyWarnsEvenOverTheTrash) {
    const struct {
        ControllerKind kind;
        const char* model;
        int key;
        const char* start;
    } cases[] = {
        {Gamepad, "Norvik CRESTEL", gamepad::kSelect, "SELECT键被配置后"},
        {Gamepad, "Norvik CRESTEL", gamepad::kL3, "L3键被配置后，游戏中下压左摇杆"},
        {Gamepad, "Norvik Pimo", gamepad::kL3, "L3键被配置后，游戏中点击Logo键"},
        {Keypad, "Norvik Tarsel", gamepad::kL3, "Logo键被配置后，游戏中下压左摇杆"},
        {KeyboardMouse, "Norvik Pimo", keyboard::kF2, "F2 键被配置后"},
        {KeyboardMouse, "Norvik H2", keyboard::kMouseLeft, "你正在拖动鼠标左键"},
        // The number that SELECT has on a gamepad.
        {KeyboardMouse, "Norvik H2", keyboard::kC, "松手让图标归位到面板"},
    };
    for (const auto& [kind, model, key, start] : cases) {
        open(kind, {.keyList = {clickKey(key, 0.75F, 0.75F)}}, model);
        pickUp({1440, 810}, kTrash);
        EXPECT_THAT(stage_.texts(), testing::Contains(testing::StartsWith(start)));
        EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty());
        stage_.up();
    }
}

}  // namespace
}  // namespace nv::test
