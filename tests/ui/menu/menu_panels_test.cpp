#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/menu/icon_switch_panel.h"
#include "ui/menu/strategy_panel.h"

namespace nv {
namespace {

using platform::Json;
using test::Picture;
using testing::ElementsAre;
using testing::IsEmpty;

class MenuPanels : public testing::Test, public NVStrategyDelegate, public NVOldFunctionSettingDelegate {
protected:
    /// "item 0" and so on, each with a link; that of item 1 has no caption.
    static void storeStrategy(int items) {
        Json list = Json::array();
        for (int i = 0; i < items; ++i) {
            const std::string number = std::to_string(i);
            list.push_back({{"title", "item " + number},
                            {"btn", {{"value", "page" + number}, {"text", i == 1 ? "" : "open " + number}}}});
        }
        const Json more{{"url", "all"}, {"text", "more"}};
        preferences().strategy().saveGameStrategy({{"data", {{"title", "攻略"}, {"more", more}, {"category", list}}}});
    }

    template <typename Panel>
    Panel* open() {
        dismiss(panel_);
        auto* panel = stage_.add<Panel>();
        panel->setDelegate(this);
        panel_ = panel;
        return panel;
    }

    std::vector<std::string> highlightedRows() {
        std::vector<std::string> titles;
        for (const TableCell* cell : stage_.all<TableCell>()) {
            if (cell->backgroundColor() == Color::white()) {
                titles.push_back(cell->subviews().front()->content().texts.at(0));
            }
        }
        return titles;
    }

    void onStrategyMore(const std::string& url) override { reports_.push_back("more " + url); }
    void onStrategyBtn(const std::string& url) override { reports_.push_back("detail " + url); }
    void onStrategyClose() override { close("close"); }
    void onOldFunctionSettingClose(bool on) override { close(on ? "on" : "off"); }
    void close(std::string report) {
        reports_.push_back(std::move(report));
        dismiss(panel_);
    }

    test::Stage stage_;
    Weak<View> panel_;
    std::vector<std::string> reports_;
};

TEST_F(MenuPanels, TheHighlightAndTheDetailButtonFollowTheChosenStrategy) {
    storeStrategy(12);
    open<NVFloatingGameStrategy>()->show(StrategyOpening::FromMenu);
    EXPECT_THAT(highlightedRows(), ElementsAre("item 0"));
    stage_.tap("item 1");
    EXPECT_FALSE(stage_.shows("open 0"));
    stage_.tap("item 2");

    stage_.scroll("item 2", 2000);
    EXPECT_TRUE(stage_.shows("item 11"));
    stage_.scroll("item 11", -2000);
    stage_.all<TableView>().at(0)->reloadData();
    EXPECT_THAT(highlightedRows(), ElementsAre("item 2"));

    storeStrategy(1);
    stage_.tap("open 2");
    EXPECT_THAT(reports_, ElementsAre("close", "detail page2"));
}

TEST_F(MenuPanels, OnlyAStrategyThatOpenedByItselfCanBeDeclined) {
    storeStrategy(2);
    const struct {
        StrategyOpening opening;
        int stored;
        bool offered;
    } cases[] = {{StrategyOpening::FromMenu, 1, false},
                 {StrategyOpening::Automatic, 2, false},
                 {StrategyOpening::Automatic, 1, true}};
    for (const auto& test : cases) {
        preferences().strategy().saveStrategyShow(test.stored);
        open<NVFloatingGameStrategy>()->show(test.opening);
        EXPECT_EQ(stage_.shows("不再提示"), test.offered) << test.stored;
    }
    stage_.screenshot("strategy_automatic");
    stage_.tap("不再提示");
    EXPECT_THAT(reports_, ElementsAre("close"));
    EXPECT_EQ(preferences().strategy().getStrategyShow(), 0);
}

TEST_F(MenuPanels, AnEmptyStrategyStillOffersItsLink) {
    storeStrategy(0);
    open<NVFloatingGameStrategy>()->show(StrategyOpening::FromMenu);
    stage_.tap("more");
    EXPECT_THAT(reports_, ElementsAre("close", "more all"));
}

TEST_F(MenuPanels, TheIconSwitchIsStoredOnlyOnTheWayOutWhichSurvivesAResize) {
    open<NVOldFunctionSetting>();
    EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
    stage_.tap(Picture{"nv_btn_on"});
    EXPECT_TRUE(preferences().settings().getSwitchIconVisibility());
    stage_.resize(test::Stage::kSmallScreen);
    stage_.tap("返  回");
    EXPECT_FALSE(preferences().settings().getSwitchIconVisibility());

    open<NVOldFunctionSetting>();
    EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
    stage_.tap(Picture{"nv_btn_off"});
    stage_.tap("返  回");
    EXPECT_THAT(reports_, ElementsAre("off", "on"));
}

}  // namespace
}  // namespace nv
