#include "ui/forms/stepper_row.h"

#include <gmock/gmock.h>

#include "support/stage.h"
#include "ui/forms/sensitivity_pair.h"

namespace nv {
namespace {

using test::Picture;
using testing::ElementsAre;

const Picture kMinus{"vantamap_btn_decrease"};
const Picture kPlus{"vantamap_btn_increase"};
const Picture kLocked{"floatingsetting_locking"};
const Picture kUnlocked{"floatingsetting_notlocking"};

TEST(StepperRow, AStepKeepsTheFractionAndStopsAtItsBound) {
    struct Case {
        const char* name;
        float from;
        Picture button;
        float to;
        const char* shown;
        std::vector<int> reports;
    };
    const Case cases[]{
        {"plus", 63.5, kPlus, 64.5, "1.92", {64}},
        {"minus", 12.75, kMinus, 11.75, "0.33", {11}},
        {"plus close to the maximum", 99.5, kPlus, 100, "3.00", {100}},
        {"plus at the maximum", 100, kPlus, 100, "3.00", {}},
        {"minus just above its stop", 1.5, kMinus, 0.5, "0.00", {0}},
        {"minus at its stop", 1, kMinus, 1, "0.03", {}},
    };
    test::Stage stage;
    auto* row = stage.add<StepperRow>(StepperRow::wide(149), StepperRow::Range{0, 100}, 2, StepperRow::seconds);
    row->setMinusStop(1);
    Slider* slider = stage.all<Slider>().at(0);

    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<int> reports;
        row->onChange([&](int value) { reports.push_back(value); });
        row->setValue(static_cast<int>(each.from));
        slider->setValue(each.from);

        stage.tap(each.button);

        EXPECT_EQ(slider->value(), each.to);
        EXPECT_TRUE(stage.shows(each.shown));
        EXPECT_EQ(reports, each.reports);
    }
}

class SensitivityPairTest : public testing::Test {
protected:
    std::vector<int> values() const { return {pair_->value().horizontal, pair_->value().vertical}; }

    test::Stage stage_;
    SensitivityPair* pair_ = stage_.add<SensitivityPair>();
};

TEST_F(SensitivityPairTest, LockingCopiesNothingUntilTheNextChange) {
    pair_->load({40, 70});
    stage_.tap(kPlus);  // The topmost is the up-down row's.
    EXPECT_THAT(values(), ElementsAre(40, 71));

    stage_.tap(kUnlocked);
    EXPECT_THAT(values(), ElementsAre(40, 71));

    stage_.tap(kMinus);
    EXPECT_THAT(values(), ElementsAre(70, 70));
}

TEST_F(SensitivityPairTest, ALockedDragMovesBothThumbs) {
    const std::vector<Slider*> sliders = stage_.all<Slider>();
    const Point thumb = stage_.locate(sliders[0]);

    stage_.drag(thumb, thumb + Point{70, 0});

    EXPECT_GT(sliders[0]->value(), 80);
    EXPECT_EQ(sliders[1]->value(), sliders[0]->value());
}

TEST_F(SensitivityPairTest, TheLockIsDerivedFromTheValuesBeforeTheyAreClamped) {
    pair_->load({-1, 1});
    EXPECT_THAT(values(), ElementsAre(1, 1));
    EXPECT_TRUE(stage_.shows(kUnlocked));

    pair_->load({50, 49});
    stage_.tap(kPlus);
    EXPECT_TRUE(stage_.shows(kUnlocked));
    pair_->reload();
    EXPECT_THAT(values(), ElementsAre(50, 50));
    EXPECT_TRUE(stage_.shows(kLocked));
}

}  // namespace
}  // namespace nv
