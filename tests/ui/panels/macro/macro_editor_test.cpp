#include "ui/panels/macro/macro_editor.h"

#include <fmt/core.h>

#include "ui/property/editor_fixture.h"
#include "ui/widgets/macro_position.h"

namespace nv::test {
namespace {

using enum MacroActionType;
using Step = NVCFGSubPropertyMacro;
using Steps = std::vector<Step>;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kConfirm = "完成";
constexpr const char* kCancel = "取消";
constexpr const char* kHint = "点击+-设置宏动作数量，点击图标设置事件";
constexpr const char* kKeyLimit = "单个按键宏动作最多设置30个";
constexpr const char* kTotalLimit = "所有宏动作最多设置100个";
const Picture kFold{"btn_setting_close"};
const Picture kUnfold{"btn_setting_open"};

Step step(MacroActionType type, float x = 0.25F) {
    return {.x = x, .y = 0.75F, .type = type, .wait_time = 2, .duration = 2};
}

Step swipe(int angle, int range) {
    Step result = step(Swipe);
    result.angle = angle;
    result.range = range;
    return result;
}

Step link(MacroActionType type, int radius, int jsLink) {
    Step result = step(type);
    result.radius = radius;
    result.js_link = jsLink;
    return result;
}

class MacroEditor : public PropertyFixture, public NVCFGFloatingMacroSettingDelegate {
protected:
    void open(const Steps& steps, int others = 0) {
        icon_->propertyMacro = {.key_id = icon_->key_id, .type = MacroTrigger::HoldLoop, .macro_keys = steps};
        reopen(others);
    }

    void reopen(int others = 0) {
        dismiss(editor_);
        editor_ = stage_.add<NVCFGFloatingMacroSetting>(*icon_, others);
        editor_->setDelegate(this);
    }

    void openAction(const Step& action) {
        open({action});
        tap({marker(1), marker(1)});
        stage_.wait(kFadeDuration);
    }

    /// Confirms the open action and finishes the macro.
    Step confirmAction() {
        tap({kConfirm, kConfirm});
        return stored().at(0);
    }

    std::vector<NVCFGFloatingMacroItem*> markers() { return stage_.all<NVCFGFloatingMacroItem>(); }

    NVCFGFloatingMacroItem* marker(int number) {
        const auto all = markers();
        return all.at(std::ranges::find(all, number, &NVCFGFloatingMacroItem::number) - all.begin());
    }

    bool isEnlarged(int number) { return marker(number)->frame().width > Scale::editor()(100); }
    const Steps& stored() { return icon_->propertyMacro.value().macro_keys; }

    void onMacroSettionDone(NVCFGFloatingItem& key) override {
        EXPECT_EQ(&key, icon_);
        dismiss(editor_);
    }
    void onMacroSettionCancel() override { dismiss(editor_); }

    Weak<NVCFGFloatingMacroSetting> editor_;
};

TEST_F(MacroEditor, FinishingStoresTheMarkersInNumberOrderWhereTheyStand) {
    open({swipe(90, 40), step(Tap, 0.5F)});
    EXPECT_NEAR(marker(1)->center().x, 1334 / 4.0, 0.001);
    tap({kPlus, kPlus, kMinus});
    // A drag brings the marker to the front, and stops where its centre meets the edges.
    stage_.drag(marker(1), {1500, -100});
    stage_.tap(kConfirm);

    Step dragged = swipe(90, 40);
    dragged.x = 1;
    dragged.y = 0;
    const Point slot = normalizedPosition(NVUtils::getMacroPosition(2).center());
    Step added = step(Tap, static_cast<float>(slot.x));
    added.y = static_cast<float>(slot.y);
    ASSERT_EQ(stored().size(), 3U);
    EXPECT_NEAR(stored()[0].y, 0, 1e-6);
    dragged.y = stored()[0].y;
    EXPECT_THAT(stored(), ElementsAre(dragged, step(Tap, 0.5F), added));
    EXPECT_EQ(icon_->propertyMacro->type, MacroTrigger::HoldLoop);
    EXPECT_FALSE(editor_);
}

TEST_F(MacroEditor, CancellingDropsEveryChangeAlsoAConfirmedAction) {
    openAction(step(Tap));
    tap({"划屏", kConfirm, kPlus});
    stage_.drag(marker(1), {100, 100});
    stage_.tap(kCancel);
    EXPECT_FALSE(editor_);
    EXPECT_THAT(stored(), ElementsAre(step(Tap)));
}

TEST_F(MacroEditor, AKeyWithoutAMacroGetsOneOnFinishing) {
    icon_->key_id = gamepad::kB;
    icon_->propertyKey.emplace();
    reopen();
    tap({kPlus, kCancel});
    EXPECT_FALSE(icon_->propertyMacro);

    reopen();
    tap({kPlus, kConfirm});
    EXPECT_EQ(stored().size(), 2U);
    EXPECT_EQ(icon_->propertyMacro->key_id, gamepad::kB);
    EXPECT_EQ(icon_->key_type, NVCFGFloatingItem::Record::Macro);
    EXPECT_FALSE(icon_->propertyKey);
}

TEST_F(MacroEditor, TheNumberOfActionsStaysWithinItsLimits) {
    const struct {
        std::size_t actions;
        int others;
        Picture button;
        std::size_t result;
        std::string toast{};
    } cases[] = {
        {0, 0, kMinus, 0},
        {1, 0, kMinus, 1},
        {29, 70, kPlus, 30},
        {30, 70, kPlus, 30, kKeyLimit},
        {31, 0, kPlus, 31, kKeyLimit},
        {4, 95, kPlus, 5},
        {5, 95, kPlus, 5, kTotalLimit},
    };
    for (const auto& [actions, others, button, result, toast] : cases) {
        SCOPED_TRACE(fmt::format("{} and {}", actions, others));
        open(Steps(actions, step(Tap)), others);
        stage_.tap(button);
        stage_.wait(kFadeDuration);
        EXPECT_EQ(markers().size(), result);
        // The toast lies behind everything, and the count is the first text of the panel.
        EXPECT_EQ(stage_.texts().at(toast.empty() ? 0 : 1), std::to_string(result));
        EXPECT_EQ(stage_.shows(kKeyLimit), toast == kKeyLimit);
        EXPECT_EQ(stage_.shows(kTotalLimit), toast == kTotalLimit);
    }
}

TEST_F(MacroEditor, ALimitsToastLeavesTheMarkersAboveItInSight) {
    // There the third row of markers reaches down into the toast.
    stage_.resize({812, 375});
    open({});
    tap(std::vector<Target>(30, kPlus));
    const Rect slot = marker(25)->frameInWindow();
    const Point overlap{slot.center().x, slot.bottom() - 1};
    const platform::Color before = stage_.colorAt(overlap);
    stage_.tap(kPlus);
    stage_.wait(kFadeDuration);
    ASSERT_TRUE(stage_.find(kKeyLimit)->frameInWindow().contains(overlap));
    EXPECT_EQ(stage_.colorAt(overlap), before);
}

TEST_F(MacroEditor, ATapSelectsAndATapOnTheSelectedMarkerOpensIt) {
    open({step(Tap), step(Tap, 0.5F)});
    tap({marker(1), marker(2)});
    EXPECT_FALSE(isEnlarged(1));
    EXPECT_TRUE(isEnlarged(2));
    stage_.tap({50, 700});
    EXPECT_FALSE(isEnlarged(2));

    tap({marker(2), marker(2)});
    stage_.wait(kFadeDuration);
    EXPECT_TRUE(stage_.shows("A2键属性设置"));
    EXPECT_FALSE(stage_.shows(kHint));
    tap({{50, 30}, kCancel});
    EXPECT_TRUE(stage_.shows(kHint));
    EXPECT_FALSE(stage_.shows("A2键属性设置"));
    EXPECT_TRUE(isEnlarged(2));

    // The selected marker can be removed.
    tap({kMinus, marker(1)});
    EXPECT_TRUE(isEnlarged(1));
}

TEST_F(MacroEditor, ThePanelGivesWayToADragAndReturnsUnlessItWasFolded) {
    open({step(Tap)});
    for (const bool folded : {false, true}) {
        const Point start = marker(1)->center();
        stage_.down(start);
        stage_.move(start + Point{20, 0});
        stage_.move(start + Point{100, 0});
        EXPECT_FALSE(stage_.shows(kHint));
        EXPECT_TRUE(stage_.shows(kUnfold));
        stage_.up();
        EXPECT_EQ(stage_.shows(kHint), !folded);
        stage_.tap(folded ? kUnfold : kFold);
        EXPECT_EQ(stage_.shows(kHint), folded);
    }
}

TEST_F(MacroEditor, AnActionOpensOnItsTypeAndKeepsItsValuesEvenWhenConfirmedAtOnce) {
    const struct {
        Step action;
        Texts rows;
        std::optional<Step> mended{};
    } cases[] = {
        {step(Tap), {"点击", "普通点击"}},
        {swipe(225, 40), {"划屏", "往左下"}},
        {link(LeftStickLink, 30, 6), {"MOBA定制", "左摇杆关联"}},
        {link(RightStickLink, 100, 4), {"MOBA定制", "右摇杆关联"}},
        {step(MacroActionType{9}), {"点击", "普通点击"}, step(Tap)},
        {swipe(10, 40), {"划屏", "往上"}, swipe(0, 63)},
        {link(LeftStickLink, kNotSet, kNotSet), {"MOBA定制", "左摇杆关联"}, link(LeftStickLink, 1, 6)},
    };
    for (const auto& [action, rows, mended] : cases) {
        SCOPED_TRACE(rows.back());
        openAction(action);
        EXPECT_EQ(marked(), rows);

        open({action});
        tap({marker(1), marker(1)});
        stage_.frames(1);
        ASSERT_EQ(stage_.all<NVCFGFloatingMacroProperty>().size(), 1U);
        stage_.down(kConfirm);
        stage_.up();
        stage_.tap(kConfirm);
        EXPECT_FALSE(editor_);
        EXPECT_THAT(stored(), ElementsAre(mended.value_or(action)));
    }
}

TEST_F(MacroEditor, OnlyTheChosenRowsValuesAreWritten) {
    openAction(swipe(225, 40));
    tap({kPlus, "往上"});
    EXPECT_TRUE(stage_.shows("63"));
    stage_.tap("往左下");
    EXPECT_TRUE(stage_.shows("41"));
    tap({"MOBA定制", "独占", "右摇杆关联", "反向", kMinus});

    Step expected = swipe(225, 40);
    expected.type = RightStickLink;
    expected.radius = 62;
    expected.js_link = stick_link::kReverse;
    EXPECT_EQ(confirmAction(), expected);

    openAction(expected);
    tap({"划屏", kCancel, kConfirm});
    EXPECT_THAT(stored(), ElementsAre(expected));
}

TEST_F(MacroEditor, TheTimesAreShownInSecondsAndStoredInTicks) {
    Step action = step(Tap);
    action.wait_time = 7;
    action.duration = 300;
    openAction(action);
    EXPECT_THAT(stage_.texts(), testing::IsSupersetOf({"0.105", "3.825"}));

    tap({Scale::editor().point(664, 267), kMinus});
    EXPECT_THAT(stage_.texts(), testing::IsSupersetOf({"0.120", "3.810"}));
    action.wait_time = 8;
    action.duration = 254;
    EXPECT_EQ(confirmAction(), action);
}

TEST_F(MacroEditor, TheKeypadIsNotOfferedTheRightStickButKeepsALinkToIt) {
    use(ControllerKind::Keypad);
    openAction(link(RightStickLink, 100, 4));
    EXPECT_FALSE(stage_.shows("右摇杆关联"));
    EXPECT_EQ(confirmAction(), link(RightStickLink, 100, 4));

    openAction(step(Tap));
    EXPECT_TRUE(stage_.shows("模拟人手点击屏幕，适用于大部分需要点击的按键。"));
    stage_.tap("MOBA定制");
    EXPECT_EQ(confirmAction(), link(LeftStickLink, 63, 0));
}

TEST_F(MacroEditor, EveryPageIsReadableOnEveryScreen) {
    for (const Size screen : kEditorScreens) {
        stage_.resize(screen);
        const std::string name = fmt::format("macro_{}_", screen.width);
        open({});
        tap(std::vector<Target>(31, kPlus));
        stage_.tap(marker(12));
        stage_.wait(kFadeDuration);
        EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
        stage_.screenshot(name + "markers");

        openAction(step(Tap));
        stage_.wait(kFadeDuration);
        expectSheetReadableToItsEnd(name + "click");
        stage_.tap("MOBA定制");
        expectSheetReadableToItsEnd(name + "link");
        stage_.tap("划屏");
        expectSheetReadableToItsEnd(name + "swipe");
    }
}

}  // namespace
}  // namespace nv::test
