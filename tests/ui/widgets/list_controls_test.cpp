#include <gmock/gmock.h>

#include "support/stage.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/type_cell.h"

namespace nv {
namespace {

using test::Picture;
using test::Stage;
using Cell = NVCFGFloatingKeyPropertyTypeCell;

TEST(CheckBox, FlipsOnlyWhenItsOwnerAsksAndShowsItsState) {
    Stage stage;
    auto* box = stage.add<NVUICheckBox>(Rect{100, 100, 200, 60}, "高级设置");
    stage.tap("高级设置");
    EXPECT_TRUE(stage.shows(Picture{"floatingsetting_checkbox_no"}));

    std::vector<bool> reports;
    box->onToggle([&](bool checked) { reports.push_back(checked); });
    stage.tap("高级设置");
    EXPECT_TRUE(stage.shows(Picture{"floatingsetting_checkbox_yes"}));
    stage.tap("高级设置");
    EXPECT_THAT(reports, testing::ElementsAre(true, false));
}

TEST(TypeCell, ShowsItsListsMarkerAndTheAccentOnlyWhileSelected) {
    Stage stage;
    for (const auto& [kind, marker] : {std::pair{Cell::Kind::Main, "floatingsetting_icon_current"},
                                       std::pair{Cell::Kind::Secondary, "floatingsetting_icon_selected"}}) {
        auto* cell = stage.add<Cell>(kind, "普通点击");
        for (const bool selected : {true, false}) {
            cell->updateState(selected);
            EXPECT_EQ(stage.shows(Picture{marker}), selected);
            EXPECT_EQ(stage.all<Label>().back()->textColor(), selected ? colors::kAccent : colors::kDimText);
        }
    }
    EXPECT_FALSE(stage.shows(Picture{"floatingsetting_icon_update"}));
}

TEST(TypeCell, MovesItsUpdateButtonOnANotchedDisplay) {
    Stage stage(Stage::kSmallScreen, 3);
    EXPECT_DOUBLE_EQ(stage.add<Cell>(Cell::Kind::Main, "")->updateBtn().frame().x, 700 * 812 / 2200.0);
    stage.resize({2200, 1000});
    EXPECT_DOUBLE_EQ(stage.add<Cell>(Cell::Kind::Main, "")->updateBtn().frame().x, 680);
}

}  // namespace
}  // namespace nv
