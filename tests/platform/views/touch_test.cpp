#include <gmock/gmock.h>

#include "platform/core/run_loop.h"
#include "platform/views/button.h"
#include "platform/views/label.h"
#include "support/stage.h"

namespace nv::platform {
namespace {

using testing::ElementsAre;

/// Writes the phases that it gets as letters.
class Recorder : public View {
public:
    using View::View;
    std::string phases;

protected:
    void touchBegan(const Touch&) override { phases += 'b'; }
    void touchMoved(const Touch&) override { phases += 'm'; }
    void touchEnded(const Touch&) override { phases += 'e'; }
    void touchCancelled(const Touch&) override { phases += 'c'; }
};

class TouchTest : public testing::Test {
protected:
    std::function<void()> note(std::string word) {
        return [this, word] { log.push_back(word); };
    }

    test::Stage stage;
    std::vector<std::string> log;
};

TEST_F(TouchTest, APanelDroppedInsideItsOwnButtonActionLivesUntilTheTurnEnds) {
    const Weak<View> panel = stage.add(Rect{0, 0, 200, 200});
    Label* label = panel->add<Label>(Rect{0, 100, 200, 40}, "open");
    Button* button = panel->add<Button>(Rect{0, 0, 100, 40});
    button->onClick([&, word = std::string(100, 'x')] {
        panel->removeFromSuperview();
        button->onClick({});
        label->setText(word);
        log.push_back(panel && label->text() == word ? "alive" : "gone");
    });

    stage.tap(button);

    EXPECT_THAT(log, ElementsAre("alive"));
    EXPECT_FALSE(panel);
}

TEST_F(TouchTest, TheDeepestRecognizerOrControlGetsATap) {
    View* backdrop = stage.add(Rect{0, 0, 800, 400});
    backdrop->onTap(note("backdrop"));
    backdrop->add(Rect{0, 0, 100, 100})->onTap(note("inner"));
    backdrop->add<Label>(Rect{0, 0, 100, 100}, "label");
    backdrop->add(Rect{100, 0, 100, 100});
    const auto addButton = [&](double x, const std::string& name) {
        Button* button = backdrop->add<Button>(Rect{x, 0, 100, 100});
        button->onClick(note(name));
        return button;
    };
    addButton(200, "button");
    addButton(300, "hidden")->setHidden(true);
    addButton(400, "disabled")->setEnabled(false);
    addButton(500, "covered");
    backdrop->add(Rect{500, 0, 100, 100});
    addButton(600, "scaled")->setScale(0.5);

    const std::pair<double, std::vector<std::string>> cases[] = {
        {50, {"inner"}}, {150, {"backdrop"}}, {250, {"button"}}, {350, {"backdrop"}},
        {450, {}},       {550, {"backdrop"}}, {650, {"scaled"}}, {610, {"backdrop"}},
    };
    for (const auto& [x, expected] : cases) {
        stage.tap({x, 50});
        EXPECT_EQ(std::exchange(log, {}), expected) << "at " << x;
    }
}

TEST_F(TouchTest, APanCancelsTheButtonAndCountsFromTouchDown) {
    View* panel = stage.add(Rect{0, 0, 400, 400});
    Button* button = panel->add<Button>(Rect{0, 0, 300, 300});
    button->onClick(note("click"));
    std::vector<Pan> pans;
    panel->onPan([&](const Pan& pan) {
        pans.push_back(pan);
        panel->setOrigin(panel->frame().origin() + pan.delta);
    });

    stage.drag({50, 50}, {70, 62});

    EXPECT_THAT(log, ElementsAre());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(pans.front().state, PanState::Began);
    EXPECT_EQ(pans.back().state, PanState::Ended);
    EXPECT_EQ(pans.back().translation, (Point{20, 12}));
    EXPECT_EQ(panel->frame().origin(), (Point{20, 12}));

    stage.drag({50, 50}, {53, 52});
    EXPECT_THAT(log, ElementsAre("click"));
}

TEST_F(TouchTest, AButtonClicksOnlyForAFingerThatLiftsOnItWhileItIsShown) {
    Button* button = stage.add<Button>(Rect{0, 0, 100, 40});
    button->onClick(note("click"));

    stage.drag({50, 20}, {300, 20});
    stage.down(button);
    button->setHidden(true);
    stage.up();
    button->setHidden(false);
    EXPECT_THAT(log, ElementsAre());

    stage.down(button, 1);
    stage.down(button, 2);
    stage.up(2);
    stage.up(1);
    EXPECT_THAT(log, ElementsAre("click"));
}

TEST_F(TouchTest, EachTouchHasOneBeginAndOneEndHoweverItsPhasesAreSent) {
    // An event a letter: the touch's phase, or '-' for an event without it.
    const std::pair<std::string, std::string> cases[] = {
        {"bbee", "be"}, {"bmbme", "bmme"}, {"b-", "be"}, {"b-be", "be"}, {"ee", "be"}, {"me", "be"}, {"bce", "bc"},
    };
    const std::map<char, TouchPhase> phases{
        {'b', TouchPhase::Began}, {'m', TouchPhase::Moved}, {'e', TouchPhase::Ended}, {'c', TouchPhase::Cancelled}};
    Recorder* view = stage.add<Recorder>(Rect{0, 0, 100, 100});
    for (const auto& [sent, received] : cases) {
        const auto touch = std::make_shared<Touch>(stage.window(), Point{10, 10});
        for (const char letter : sent) {
            if (letter == '-') {
                Window::dispatch({});
                continue;
            }
            touch->setPhase(phases.at(letter));
            touch->setLocation(touch->location() + Point{letter == 'm' ? 1.0 : 0.0, 0});
            Window::dispatch({{touch}});
        }
        EXPECT_EQ(std::exchange(view->phases, {}), received) << sent;
    }
}

TEST_F(TouchTest, AHandlerMayEndItsOwnTouch) {
    stage.add(Rect{0, 0, 400, 400})->onPan([&](const Pan& pan) {
        Window::dispatch({});
        log.emplace_back(pan.state == PanState::Ended ? "ended" : "moved");
    });

    stage.drag({10, 10}, {210, 10});

    EXPECT_THAT(log, ElementsAre("moved", "ended"));
}

TEST_F(TouchTest, TouchesKeepComingWhileTheGameRunsAnEventLoopOfItsOwn) {
    struct GameWindow : Window {
        std::function<void()> modalLoop;
        void deliver(const std::vector<TouchChange>&) override {
            std::exchange(modalLoop, [] {})();
        }
    } game;
    stage.add<Button>(Rect{0, 0, 100, 40})->onClick(note("click"));
    game.modalLoop = [&] {
        stage.tap({50, 20});
        log.emplace_back("loop ends");
    };

    Window::dispatch({{std::make_shared<Touch>(game, Point{500, 500})}});

    EXPECT_THAT(log, ElementsAre("click", "loop ends"));
}

}  // namespace
}  // namespace nv::platform
