#include "ui/editor/editor_fixture.h"
#include "ui/tutorial/steps.h"

namespace nv::test {
namespace {

using enum ControllerKind;

const Picture kKey = gamepadIcon("a");
const Picture kDestination{"novice_guidabce_destination_backImg"};
const Picture kHand{"novice_guidabce_hand1_backImg"};
const Picture kSkip{"novice_guidabce_skip_backImg"};
const Picture kTrashCan{"trash"};

/// A new player, on a screen where a tutorial unit is a point.
class Tutorial : public EditorFixture {
protected:
    /// How far the key's centre moves as the key grows.
    static constexpr Point kGrowth{33.5, 33.5};

    Tutorial() {
        platform::UserDefaults::remove("isFirstDown");
        stage_.resize(Stage::kDefaultScreen);
    }

    bool showsKeyAt(Point point) {
        const Point offset = stage_.find(kKey)->center() - point;
        return std::abs(offset.x) < 0.01 && std::abs(offset.y) < 0.01;
    }
};

TEST_F(Tutorial, ADragMovesTheEditorAsideAndAMissPutsEverythingBack) {
    open(Gamepad);
    const Point start = stage_.locate(kKey);
    pickUp(kKey, {1330, 100});
    EXPECT_TRUE(showsKeyAt({1334, 133.5}));
    EXPECT_FALSE(stage_.shows(kHand));
    EXPECT_FALSE(stage_.shows(kApply));
    EXPECT_TRUE(stage_.shows(kTrashCan));
    stage_.up();

    EXPECT_TRUE(showsKeyAt(start));
    EXPECT_DOUBLE_EQ(stage_.find(kKey)->frame().width, 44);
    EXPECT_TRUE(stage_.shows(kHand));
    EXPECT_TRUE(stage_.shows(kFold));

    // The finger is on the mark, but the key's centre is past it.
    stage_.drag(kKey, stage_.locate(kDestination) + Point{40, 0});
    EXPECT_TRUE(showsKeyAt(start));
    stage_.tap(kApply);
    EXPECT_FALSE(applied_);
}

TEST_F(Tutorial, TheTrashIsHarderToLeaveThanToEnterAndTakesNoRealKey) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kA, 0.75F, 0.75F)}});
    stage_.drag(kKey, kDestination);
    stage_.tap(kKey);
    stage_.tap(Picture{"novice_guidabce_cancel_ok_backImg"});

    const Point trash = stage_.locate(kTrashCan) - kGrowth;
    pickUp(kKey, trash + Point{30, 0});
    EXPECT_DOUBLE_EQ(stage_.find(kTrashCan)->frame().width, 44);
    stage_.move(trash + Point{10, 0});
    stage_.move(trash + Point{30, 0});
    EXPECT_DOUBLE_EQ(stage_.find(kTrashCan)->frame().width, 111);
    stage_.up();

    EXPECT_EQ(stage_.all<NVNoviceGuidanceFifthKeyView>().size(), 1U);
    EXPECT_EQ(apply().keyList.size(), 1U);
}

TEST_F(Tutorial, SkippingDuringADragBringsThePanelBack) {
    open(Gamepad);
    pickUp(kKey, {900, 600}, 1);
    stage_.tap(kSkip);
    stage_.up(1);
    EXPECT_TRUE(stage_.shows(kFold));
    EXPECT_TRUE(apply().keyList.empty());
}

TEST_F(Tutorial, ARepeatStartsWhereTheFirstOpeningDid) {
    open(Keypad);
    const Point first = stage_.locate(kKey);
    open(Gamepad);
    EXPECT_FALSE(showsKeyAt(first));
    stage_.tap(kSkip);
    stage_.tap(stage_.all<TipLine>().at(0));
    EXPECT_TRUE(showsKeyAt(first));
}

TEST_F(Tutorial, TheFirstStepStaysOnTheScreenWhereverItsAnchorIs) {
    open(Gamepad, {.keyList = std::vector(3, clickKey(gamepad::kA, 0.95F, 0.95F))});
    stage_.drag(kKey, kDestination);
    EXPECT_EQ(stage_.all<NVNoviceGuidanceSecondKeyView>().size(), 1U);
}

TEST_F(Tutorial, NoPromptIsCutOnAWideScreen) {
    stage_.resize(Stage::kSmallScreen);
    for (const auto step :
         {EditorTutorial::Step::MoveKey, EditorTutorial::Step::TapKey, EditorTutorial::Step::Properties,
          EditorTutorial::Step::Trash, EditorTutorial::Step::Apply}) {
        dismiss(editor_);
        editor_ = stage_.add<NVCFGFloatingSetting>(nullptr, NVCFGFloatingSetting::Progress{.tutorial = {step}});
        EXPECT_EQ(stage_.all<NVNoviceGuidanceView>().size(), 1U);
        EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty());
    }
}

}  // namespace
}  // namespace nv::test
