#include "hub/touches/touch_table.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "config/preferences.h"
#include "platform/application/application.h"
#include "support/stage.h"

namespace nv {
namespace {

using platform::Touch;
using platform::TouchPhase;

/// Writes down each event as "[b1 m2]": the first letter of each change, and the touch's x.
class RecordingWindow : public platform::Window {
public:
    std::string events;
    std::function<void()> onEvent;

private:
    void deliver(const std::vector<TouchChange>& changes) override {
        std::string event;
        for (const auto& [touch, phase] : changes) {
            event += fmt::format(" {}{}", "bmsec"[static_cast<int>(phase)], touch -> location().x);
        }
        events += "[" + event.substr(1) + "]";
        if (const auto handler = std::exchange(onEvent, {})) {
            handler();
        }
    }
};

class TouchTableTest : public testing::Test {
protected:
    TouchTableTest() {
        game_->setHidden(false);
        TouchTable::swizzleSendEvent();
    }

    void begin(int slot, double x) { table_.begin(slot, *game_, {x, 0}); }

    void finger(TouchPhase phase, double x) {
        if (phase == TouchPhase::Began) {
            finger_ = std::make_shared<Touch>(*game_, Point{x, 0});
        }
        finger_->setPhase(phase);
        finger_->setLocation({x, 0});
        platform::Application::sendEvent({{finger_}});
    }

    /// The events since the previous tick.
    std::string tick() {
        table_.onExecuteTouchEvent();
        return std::exchange(game_->events, {});
    }

    test::Stage stage_;
    std::shared_ptr<RecordingWindow> game_ = std::make_shared<RecordingWindow>();
    std::shared_ptr<Touch> finger_;
    TouchMarkers markers_{stage_.window()};
    TouchTable table_{markers_};
};

TEST_F(TouchTableTest, SlotsAndFingersReachTheGameAsOneHand) {
    begin(0, 1);
    table_.move(0, {2, 0});
    table_.move(5, {9, 0});
    table_.end(5);
    EXPECT_EQ(tick(), "[b2]");
    finger(TouchPhase::Began, 50);
    table_.move(0, {3, 0});
    EXPECT_EQ(tick(), "[s2 b50][m3 s50]");
    finger(TouchPhase::Ended, 50);
    EXPECT_EQ(tick(), "[s3 e50]");
    table_.end(0);
    EXPECT_EQ(tick(), "[e3]");
    EXPECT_EQ(tick(), "");
}

TEST_F(TouchTableTest, ASlotThatChangesHandsWithinOneTickLosesNoBeginAndNoEnd) {
    begin(0, 1);
    tick();
    table_.end(0);
    begin(0, 2);
    EXPECT_EQ(tick(), "[e1][b2]");

    begin(0, 3);
    table_.end(0);
    begin(0, 4);
    table_.end(0);
    EXPECT_EQ(tick(), "[e2][b3][e3][b4][e4]");
    EXPECT_EQ(tick(), "");
}

TEST_F(TouchTableTest, ClearingEndsTheSlotsAndLeavesTheFingers) {
    begin(0, 1);
    begin(1, 2);
    finger(TouchPhase::Began, 50);
    tick();
    table_.clearTouchList();
    EXPECT_EQ(tick(), "[e1 e2 s50]");
    finger(TouchPhase::Moved, 51);
    finger(TouchPhase::Cancelled, 51);
    EXPECT_EQ(tick(), "[m51][c51]");
    EXPECT_EQ(finger_.use_count(), 1);
}

TEST_F(TouchTableTest, AReceiverMayEndTouchesAndRunTicksOfItsOwn) {
    begin(0, 1);
    tick();
    table_.move(0, {2, 0});
    game_->onEvent = [&] { table_.end(0); };
    EXPECT_EQ(tick(), "[m2]");
    EXPECT_EQ(tick(), "[e2]");

    begin(0, 3);
    game_->onEvent = [&] {
        table_.end(0);
        table_.onExecuteTouchEvent();
        begin(0, 4);
    };
    std::string events = tick();
    events += tick();
    EXPECT_EQ(events, "[b3][e3][b4]");
}

TEST_F(TouchTableTest, AFingerFromBeforeTheHookStillEnds) {
    platform::Application::replaceEventDispatch({});
    finger(TouchPhase::Began, 50);
    TouchTable::swizzleSendEvent();
    finger(TouchPhase::Ended, 50);
    EXPECT_EQ(tick(), "[b50][e50]");
}

TEST_F(TouchTableTest, TheFirstFiveTouchesAfterTheSwitchGetMarkers) {
    const auto markers = [&] {
        std::vector<double> positions;
        for (const ImageView* marker : stage_.all<ImageView>()) {
            positions.push_back(marker->center().x);
        }
        return positions;
    };
    begin(0, 100);
    preferences().settings().setEnableTouchDebugPoints(true);
    for (int slot = 1; slot <= 6; ++slot) {
        begin(slot, slot * 10);
    }
    table_.move(1, {11, 0});
    table_.end(2);
    EXPECT_EQ(markers(), (std::vector<double>{11, 30, 40, 50}));

    markers_.hideAllDebugTouchPoints();
    finger(TouchPhase::Began, 70);
    table_.end(1);
    EXPECT_EQ(markers(), std::vector<double>{70});
    EXPECT_EQ(stage_.all<ImageView>().front()->backgroundColor(), (Color{0, 0, 1, 0.8}));
}

}  // namespace
}  // namespace nv
