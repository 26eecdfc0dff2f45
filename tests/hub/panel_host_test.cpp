#include "hub/overlay/panel_host.h"

#include <gtest/gtest.h>

#include "config/key_ids.h"
#include "hub/touches/mapping_driver.h"
#include "support/stage.h"

namespace nv {
namespace {

using platform::TouchPhase;

/// Takes touches only on the left half of the screen, as the half-screen web view does.
class LeftHalfPanel : public OverlayPanel {
public:
    bool shouldReceiveTouch(Point point) const override { return !isHidden() && point.x < longSide() / 2; }
};

/// A game's main window, which writes down the phases that reach it, such as "be".
class GameWindow : public platform::Window {
public:
    std::string className() const override { return "Window"; }

    std::string phases;

private:
    void deliver(const std::vector<TouchChange>& changes) override {
        for (const auto& [touch, phase] : changes) {
            phases += "bmsec"[static_cast<int>(phase)];
        }
    }
};

class PanelHostTest : public testing::Test {
protected:
    static constexpr Point kLeft{100, 100};
    static constexpr Point kRight{1200, 100};

    test::Stage stage_;
    std::shared_ptr<GameWindow> game_ = std::make_shared<GameWindow>();
    FlyMouseCursor cursor_{stage_.window()};
    PanelHost panels_{stage_.window(), cursor_};
};

TEST_F(PanelHostTest, APanelTakesThePlaceOfTheEarlierOneOfItsKind) {
    const Weak<OverlayPanel> first = &panels_.open<OverlayPanel>(Panel::Dialog);
    const OverlayPanel& second = panels_.open<OverlayPanel>(Panel::Dialog);
    stage_.frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(panels_.find<OverlayPanel>(Panel::Dialog), &second);
    EXPECT_TRUE(panels_.isOpen(Panel::Dialog));
}

TEST_F(PanelHostTest, ClosingAnyPanelGivesTheGameBackWhatTheOthersDoNotTake) {
    panels_.open<LeftHalfPanel>(Panel::WebView);
    panels_.open<OverlayPanel>(Panel::Dialog);
    EXPECT_TRUE(panels_.shouldReceiveTouch(kRight));

    panels_.close(Panel::Dialog);
    EXPECT_TRUE(panels_.shouldReceiveTouch(kLeft));
    EXPECT_FALSE(panels_.shouldReceiveTouch(kRight));
    panels_.find<View>(Panel::WebView)->setHidden(true);
    EXPECT_FALSE(panels_.shouldReceiveTouch(kLeft));
}

TEST_F(PanelHostTest, ANewTouchGoesToTheGameOrToAPanelUnderTheCursor) {
    EXPECT_EQ(panels_.getMainWindow(), nullptr) << "a hidden window is no game";
    game_->setHidden(false);
    EXPECT_EQ(panels_.getMainWindow(), game_.get());

    cursor_.show({0.5, 0.5}, false);
    EXPECT_EQ(panels_.getMainWindow(), game_.get()) << "no panel is open to take the cursor's clicks";
    panels_.open<OverlayPanel>(Panel::Dialog);
    EXPECT_EQ(panels_.getMainWindow(), &stage_.window());
    cursor_.hide();
    EXPECT_EQ(panels_.getMainWindow(), game_.get());
}

TEST_F(PanelHostTest, AKeyPressedBeforeTheGameHasAWindowStartsNoTouch) {
    TouchTable::swizzleSendEvent();
    TouchMarkers markers(stage_.window());
    TouchTable touches(markers);
    int began = 0;
    MappingDriver mapping(touches, panels_, cursor_, [&] { ++began; });
    NVCFGEntity configuration;
    configuration.keyList.push_back({.key_id = gamepad::kA, .x = 0.5F, .y = 0.5F, .type = KeyType::Click});
    mapping.load(&configuration);
    const auto stroke = [&] {
        constexpr std::uint8_t kCentre = 128;
        constexpr std::uint8_t kButtonA = 0x10;
        mapping.setDataCache({.bytes = {kCentre, kCentre, kCentre, kCentre, kButtonA}});
        stage_.frames(3);
        mapping.setDataCache({.bytes = {kCentre, kCentre, kCentre, kCentre}});
        stage_.frames(3);
    };

    stroke();
    EXPECT_EQ(began, 0);
    game_->setHidden(false);
    stroke();
    EXPECT_EQ(began, 1);
    EXPECT_EQ(game_->phases.front(), 'b');
    EXPECT_EQ(game_->phases.back(), 'e');
}

}  // namespace
}  // namespace nv
