#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cmath>

#include "platform/core/text.h"
#include "platform/views/button.h"
#include "platform/views/keyboard.h"
#include "platform/views/label.h"
#include "platform/views/slider.h"
#include "platform/views/table_view.h"
#include "platform/views/text_field.h"
#include "support/stage.h"

namespace nv::platform {
namespace {

using testing::ElementsAre;

TEST(ButtonTest, StatesFallBackToNormalAndDisabledWinsOverSelected) {
    test::Stage stage;
    Button* button = stage.add<Button>(Rect{0, 0, 100, 40});
    button->setTitle("normal");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "normal");
    button->setTitle("selected", ButtonState::Selected);
    stage.down(button);
    EXPECT_EQ(button->currentTitle(), "selected");
    button->setTitle("pressed", ButtonState::Highlighted);
    EXPECT_EQ(button->currentTitle(), "pressed");
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "normal");
}

TEST(SliderTest, ClampsOnEverySetAndReportsDragsOnly) {
    test::Stage stage;
    Slider* slider = stage.add<Slider>(Rect{100, 100, 300, 30}, 1, 127, 500);
    std::vector<float> reports;
    slider->onChange([&](float value) { reports.push_back(value); });
    const auto at = [&](float value) { return slider->toWindow(slider->thumbCenter(value)); };
    EXPECT_EQ(slider->value(), 127);
    for (const auto& [set, held] : {std::pair{-5.F, 1.F}, {63.25F, 63.25F}, {NAN, 1.F}, {INFINITY, 127.F}}) {
        slider->setValue(set);
        EXPECT_EQ(slider->value(), held);
    }
    slider->setRange(1, 50);
    stage.tap(at(10));
    EXPECT_EQ(slider->value(), 50);
    EXPECT_THAT(reports, ElementsAre());

    const Point besideTheCentre{-9, 5};
    stage.drag(at(50) + besideTheCentre, at(20.5) + besideTheCentre);
    EXPECT_FLOAT_EQ(slider->value(), 20.5);
    stage.drag(at(45), at(35));
    EXPECT_FLOAT_EQ(slider->value(), 35);
    stage.drag(at(35), {0, 300});
    EXPECT_EQ(reports.back(), 1);
}

class ScrollViewTest : public testing::Test {
protected:
    ScrollViewTest() { scroll->setContentSize({400, 2000}); }

    test::Stage stage;
    ScrollView* scroll = stage.add<ScrollView>(Rect{0, 0, 400, 400});
};

TEST_F(ScrollViewTest, FollowsARestingFingerAndTheWheelExactlyWithinItsContent) {
    scroll->add<Label>(Rect{0, 500, 100, 30}, "below");
    EXPECT_FALSE(stage.shows("below"));
    stage.drag({200, 350}, {150, 100});
    stage.wait(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 250}));
    EXPECT_EQ(stage.locate("below"), (Point{50, 265}));

    stage.scroll(scroll, 60);
    EXPECT_EQ(scroll->contentOffset().y, 310);
    scroll->setContentSize({400, 500});
    EXPECT_EQ(scroll->contentOffset().y, 100);
    stage.drag({200, 10}, {200, 390});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, CoastsAfterAFlickUntilAFingerCatchesIt) {
    scroll->add<Button>(Rect{0, 0, 400, 2000})->onClick([] { ADD_FAILURE() << "clicked"; });
    stage.down({200, 350});
    for (const double y : {320, 290, 260}) {
        stage.frames(1);
        stage.move({200, y});
    }
    stage.up();
    stage.frames(5);
    const double coasted = scroll->contentOffset().y;
    EXPECT_GT(coasted, 120);

    stage.tap({200, 200});
    stage.wait(1);
    EXPECT_EQ(scroll->contentOffset().y, coasted);
}

TEST_F(ScrollViewTest, LosesToASlidersThumbButNotToItsBareTrack) {
    Slider* slider = scroll->add<Slider>(Rect{0, 300, 400, 30});
    stage.drag({10, 315}, {60, 100});
    const float value = slider->value();
    EXPECT_GT(value, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    stage.drag({300, 315}, {305, 215});
    EXPECT_EQ(slider->value(), value);
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

class TableViewTest : public testing::Test {
protected:
    TableViewTest() {
        table->setSource({.numberOfRows = [this] { return ++loads, static_cast<int>(heights.size()); },
                          .heightForRow = [this](int row) { return heights.at(row); },
                          .cellForRow =
                              [](int row) {
                                  auto cell = std::make_shared<TableCell>();
                                  cell->add<Label>(Rect{0, 0, 100, 40}, "row " + std::to_string(row));
                                  return cell;
                              }});
        table->onSelect([this](int row) { log += " +" + std::to_string(row); });
        table->onDeselect([this](int row) { log += " -" + std::to_string(row); });
    }

    test::Stage stage;
    TableView* table = stage.add<TableView>(Rect{0, 0, 300, 100});
    std::vector<double> heights{40, 0, 40, 40, 40};
    int loads = 0;
    std::string log;
};

TEST_F(TableViewTest, LoadsOnceAtTheEndOfTheTurnOrWhenARowIsNeeded) {
    table->reloadData();
    EXPECT_EQ(loads, 0);
    EXPECT_THAT(stage.texts(), ElementsAre("row 0", "row 2", "row 3"));
    EXPECT_EQ(loads, 1);

    table->reloadData();
    heights.push_back(40);
    table->selectRow(5);
    EXPECT_EQ(table->selectedRow(), 5);
    table->scrollToRow(5);
    EXPECT_TRUE(stage.shows("row 5"));
    EXPECT_EQ(loads, 2);

    table->reloadData();
    heights.resize(1);
    EXPECT_EQ(table->cellForRow(1), nullptr);
    table->selectRow(3);
    EXPECT_EQ(table->selectedRow(), std::nullopt);
    EXPECT_THAT(stage.texts(), ElementsAre("row 0"));
    EXPECT_EQ(log, "");
}

TEST_F(TableViewTest, ATapDeselectsThenSelectsAlsoTheSameRow) {
    table->cellForRow(0)->add<Button>(Rect{200, 0, 100, 40});
    stage.tap("row 0");
    stage.tap({150, 40});
    stage.tap("row 2");
    stage.tap({250, 20});
    stage.drag({150, 90}, {150, 30});
    stage.tap("row 4");
    EXPECT_EQ(log, " +0 -0 +2 -2 +2 -2 +4");
}

class TextFieldTest : public testing::Test {
protected:
    TextFieldTest() { stage.tap(field); }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        Keyboard::send(QKeyEvent(QEvent::KeyPress, key, modifiers));
    }

    test::Stage stage;
    View* panel = stage.add(Rect{100, 100, 400, 200});
    TextField* field = panel->add<TextField>(Rect{0, 0, 300, 40});
};

TEST_F(TextFieldTest, EditsWholeCharactersAtTheCaret) {
    stage.type("配置😀x");
    press(Qt::Key_Left);
    stage.type("\b");
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    QGuiApplication::clipboard()->setText("a\nb");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "ab置x");

    stage.tap({101, 120});
    stage.type(">");
    EXPECT_EQ(field->text(), ">ab置x");
    field->setMasked(true);
    EXPECT_THAT(stage.texts(), ElementsAre("•••••"));
}

TEST_F(TextFieldTest, FiltersThePlayersChangesOnly) {
    int changes = 0;
    field->onChange([&] { ++changes; });
    field->setFilter([](const TextField::Edit& edit) { return utf16Length(edit.result) <= 3; });

    Keyboard::send(QInputMethodEvent("peizhi", {}));
    EXPECT_TRUE(stage.shows("peizhi"));
    EXPECT_EQ(field->text(), "");
    QInputMethodEvent commit;
    commit.setCommitString("配置");
    Keyboard::send(commit);
    stage.type("😀12");
    EXPECT_THAT(stage.texts(), ElementsAre("配置1"));
    EXPECT_EQ(Keyboard::query(Qt::ImCursorRectangle).toRectF().center().y(), 120);

    field->setText("set from code");
    EXPECT_EQ(field->text(), "set from code");
    EXPECT_EQ(changes, 2);
}

TEST_F(TextFieldTest, GivesTheKeyboardBackWhenItCannotBeSeenOrTheGameBecomesKey) {
    Window game;
    const std::function<void()> causes[] = {
        [&] { game.makeKeyWindow(); },
        [&] { panel->setHidden(true); },
        [&] {
            field->onReturn([&] { panel->removeFromSuperview(); });
            stage.type("\n");
        },
    };
    for (const auto& cause : causes) {
        panel->setHidden(false);
        field->focus();
        ASSERT_TRUE(field->hasFocus() && stage.window().isKeyWindow());
        cause();
        EXPECT_FALSE(Keyboard::send(QKeyEvent(QEvent::KeyPress, Qt::Key_W, {}, "w")));
    }
}

}  // namespace
}  // namespace nv::platform
