#include <QtGui/private/qeventpoint_p.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <qpa/qwindowsysteminterface.h>
#include <unistd.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTouchEvent>
#include <string>
#include <tuple>
#include <utility>

#include "platform/application/application.h"
#include "platform/application/pointer_router.h"
#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/views/screen.h"
#include "platform/views/scroll_view.h"
#include "platform/views/text_field.h"
#include "platform/views/window.h"
#include "support/process.h"

namespace nv::platform {
namespace {

using Qpa = QWindowSystemInterface;
using test::eventually;

/// Writes down its input, such as "+10,20" for a touch that begins there, ">" that moves and "-" that ends.
class Game : public QRasterWindow {
public:
    bool takesTouches = true;
    std::function<void()> onTouchBegin;

    std::string input() {
        Qpa::flushWindowSystemEvents();
        QCoreApplication::processEvents();
        return std::exchange(input_, {});
    }

private:
    void note(const std::string& word) { input_ += (input_.empty() ? "" : " ") + word; }

    void touchEvent(QTouchEvent* event) override {
        event->setAccepted(takesTouches);
        if (event->type() == QEvent::TouchCancel) {
            note("cancel");
        }
        for (const QEventPoint& point : event->points()) {
            if (takesTouches && point.state() != QEventPoint::Stationary) {
                const char sign = point.state() == QEventPoint::Pressed   ? '+'
                                  : point.state() == QEventPoint::Updated ? '>'
                                                                          : '-';
                note(fmt::format("{}{},{}", sign, point.position().x(), point.position().y()));
            }
        }
        if (event->type() == QEvent::TouchBegin && onTouchBegin) {
            onTouchBegin();
        }
    }
    void mousePressEvent(QMouseEvent* /*event*/) override { note("press"); }
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { note("release"); }
    void mouseDoubleClickEvent(QMouseEvent* /*event*/) override { note("double"); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons()) {
            note("drag");
        }
    }
    void wheelEvent(QWheelEvent* /*event*/) override { note("wheel"); }
    void keyPressEvent(QKeyEvent* event) override { note("down:" + event->text().toStdString()); }
    void keyReleaseEvent(QKeyEvent* event) override { note("up:" + event->text().toStdString()); }

    std::string input_;
};

/// Claims the screen's right half.
class Overlay : public Window {
public:
    Overlay() : Window(kStatusBarLevel) { setHidden(false); }
    bool pointInside(Point point) const override { return point.x >= frame().width / 2; }
};

class Attaching : public testing::Test {
protected:
    Attaching() {
        ManualClock::install();
        Application::attach();
        game_.setGeometry(50, 60, 400, 300);
    }

    static QWindow* surface() {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->flags().testFlag(Qt::WindowTransparentForInput)) {
                return window;
            }
        }
        return nullptr;
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton, QWindow* window = nullptr) {
        window = window ? window : &game_;
        buttons_.setFlag(button, type != QEvent::MouseButtonRelease);
        Qpa::handleMouseEvent<Qpa::SynchronousDelivery>(window, at, window->mapToGlobal(at), buttons_,
                                                        type == QEvent::MouseMove ? Qt::NoButton : button, type);
    }

    Game game_;
    Qt::MouseButtons buttons_;
    int activations_ = 0;
    Observation observation_ = kApplicationDidBecomeActive.observe([this] { ++activations_; });
};

class Attached : public Attaching {
protected:
    Attached() {
        game_.show();
        EXPECT_TRUE(eventually([this] { return activations_ > 0; }));
        overlay_ = std::make_shared<Overlay>();
        Qpa::registerInputDevice(&screen_);
    }

    static std::shared_ptr<Touch> synthesize(Point location) {
        return std::make_shared<Touch>(*Window::all().front(), location);
    }

    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at, button);
        mouse(QEvent::MouseButtonRelease, at, button);
    }

    void finger(QEventPoint::State state, QPointF at) {
        Qpa::TouchPoint point;
        point.state = state;
        point.area.moveTo(game_.mapToGlobal(at));
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(&game_, &screen_, {point});
    }

    void key(QEvent::Type type, char letter) {
        Qpa::handleKeyEvent<Qpa::SynchronousDelivery>(&game_, type, std::toupper(letter), {}, QChar(letter));
    }

    std::shared_ptr<Overlay> overlay_;
    QPointingDevice screen_{"screen",
                            7,
                            QInputDevice::DeviceType::TouchScreen,
                            QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position,
                            10,
                            0};
};

TEST_F(Attaching, WaitsForTheMainWindowAndIsActiveAgainWhenThePlayerReturns) {
    QRasterWindow dialog;
    dialog.setFlags(Qt::Dialog);
    dialog.show();
    ASSERT_TRUE(eventually([&] { return dialog.isActive(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(activations_, 0);

    game_.show();
    ASSERT_TRUE(eventually([&] { return game_.isActive() && activations_ > 0; }));
    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(Screen::bounds(), (Rect{0, 0, 400, 300}));
    ASSERT_EQ(Window::all().size(), 1U);
    EXPECT_EQ(Window::keyWindow()->className(), "Window");

    Qpa::handleApplicationStateChanged(Qt::ApplicationInactive);
    Qpa::handleApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(eventually([&] { return activations_ == 2; }));
}

TEST_F(Attached, TheSurfaceFollowsTheGameAndLetsItEndWithItsWindow) {
    ASSERT_TRUE(surface());
    game_.setGeometry(20, 30, 200, 500);
    EXPECT_TRUE(eventually([&] { return surface()->geometry() == game_.geometry(); }));
    EXPECT_EQ(Screen::orientation(), Orientation::Portrait);

    game_.showMinimized();
    EXPECT_TRUE(eventually([&] { return !surface()->isVisible(); }));
    game_.showNormal();
    EXPECT_TRUE(eventually([&] { return surface()->isVisible(); }));

    QMetaObject::invokeMethod(&game_, &QWindow::close, Qt::QueuedConnection);
    EXPECT_EQ(QGuiApplication::exec(), 0);
}

TEST_F(Attached, AGameThatReplacesItsWindowKeepsGettingTouches) {
    const Window* standIn = Window::all().front();
    game_.close();
    Game second;
    second.setGeometry(0, 0, 640, 480);
    second.show();
    ASSERT_TRUE(eventually([] { return Screen::bounds().width == 640; }));

    EXPECT_EQ(Window::all().front(), standIn);
    Application::sendEventOriginal({{synthesize({5, 6})}});
    EXPECT_EQ(second.input(), "+5,6");
}

/// How a game puts a new main window in place of its first one.
enum class Replacement { HideTheOld, DeleteTheOld, BackAndForth };
/// What holds the touch across the change: a controller's key or stick, or the player's left mouse button.
enum class Holder { StillTouch, MovingTouch, StillMouse, MovingMouse };
/// When the game shows the new window: after the old one has gone, or before, so that for a while both are on the
/// screen.
enum class Order { OldGoesFirst, NewIsExposedFirst };

void PrintTo(Order order, std::ostream* out) {
    *out << (order == Order::NewIsExposedFirst ? "NewIsExposedFirst" : "OldGoesFirst");
}

struct WindowChange {
    const char* name;
    Replacement replacement;
    Holder holder;
    /// What each window's own events said, as Game::input writes them.
    const char* first;
    const char* second;
};

void PrintTo(const WindowChange& change, std::ostream* out) {
    *out << change.name;
}

/// A touch begins at 5,6 in the first window and ends in the window that the game ends with. A moving one steps by
/// 1,1 after each change. The order in which the game shows and hides its windows changes nothing of that.
class ReplacingTheWindow : public Attaching, public testing::WithParamInterface<std::tuple<WindowChange, Order>> {
protected:
    static constexpr int kFirstWidth = 400;
    static constexpr int kSecondWidth = 640;

    ReplacingTheWindow() {
        const int activations = activations_;
        show(*first_, kFirstWidth);
        expectTaken(activations, kFirstWidth);
    }

    static void show(Game& window, int width) {
        window.setGeometry(0, 0, width, 300);
        window.show();
    }

    /// The game's new main window counts as the player's return.
    void expectTaken(int activationsBefore, int width) {
        EXPECT_TRUE(eventually([&] { return activations_ > activationsBefore; }));
        EXPECT_EQ(Screen::bounds().width, width);
    }

    static const WindowChange& change() { return std::get<WindowChange>(GetParam()); }

    bool isMouse() const { return change().holder == Holder::StillMouse || change().holder == Holder::MovingMouse; }

    /// The pointer's events go to the window that the game shows.
    void press() {
        if (isMouse()) {
            mouse(QEvent::MouseButtonPress, toQt(location_), Qt::LeftButton, shown_);
        } else {
            touch_ = std::make_shared<Touch>(*Window::all().front(), location_);
            Application::sendEventOriginal({{touch_}});
        }
    }

    void stepIfMoving() {
        if (change().holder != Holder::MovingTouch && change().holder != Holder::MovingMouse) {
            return;
        }
        location_ = location_ + Point{1, 1};
        if (isMouse()) {
            mouse(QEvent::MouseMove, toQt(location_), Qt::LeftButton, shown_);
        } else {
            touch_->setLocation(location_);
            Application::sendEventOriginal({{touch_}});
        }
    }

    void release() {
        if (isMouse()) {
            mouse(QEvent::MouseButtonRelease, toQt(location_), Qt::LeftButton, shown_);
        } else {
            Application::sendEventOriginal({});
        }
    }

    void replace(std::unique_ptr<Game>& old, Game& next, int width) {
        const int activations = activations_;
        const bool showsFirst = std::get<Order>(GetParam()) == Order::NewIsExposedFirst;
        if (showsFirst) {
            show(next, width);
            EXPECT_TRUE(eventually([&] { return next.isExposed(); }));
        }
        if (change().replacement == Replacement::DeleteTheOld) {
            firstInput_ += old->input();
            old.reset();
        } else {
            old->hide();
        }
        if (!showsFirst) {
            show(next, width);
        }
        expectTaken(activations, width);
        shown_ = &next;
        stepIfMoving();
    }

    static QPointF toQt(Point point) { return {point.x, point.y}; }

    std::unique_ptr<Game> first_ = std::make_unique<Game>();
    std::unique_ptr<Game> second_ = std::make_unique<Game>();
    Game* shown_ = first_.get();
    Point location_{5, 6};
    std::shared_ptr<Touch> touch_;
    std::string firstInput_;
};

TEST_P(ReplacingTheWindow, EndsEachHeldTouchInTheOldWindowAndBeginsItInTheNewOne) {
    press();
    replace(first_, *second_, kSecondWidth);
    if (change().replacement == Replacement::BackAndForth) {
        replace(second_, *first_, kFirstWidth);
    }
    release();

    EXPECT_EQ(firstInput_ + (first_ ? first_->input() : ""), change().first);
    EXPECT_EQ(second_ ? second_->input() : "", change().second);
}

const WindowChange kWindowChanges[] = {
    {"HiddenStill", Replacement::HideTheOld, Holder::StillTouch, "+5,6 cancel", "+5,6 -5,6"},
    {"HiddenMoving", Replacement::HideTheOld, Holder::MovingTouch, "+5,6 cancel", "+5,6 >6,7 -6,7"},
    {"DeletedStill", Replacement::DeleteTheOld, Holder::StillTouch, "+5,6", "+5,6 -5,6"},
    {"DeletedMoving", Replacement::DeleteTheOld, Holder::MovingTouch, "+5,6", "+5,6 >6,7 -6,7"},
    {"BackAndForthStill", Replacement::BackAndForth, Holder::StillTouch, "+5,6 cancel +5,6 -5,6", "+5,6 cancel"},
    {"BackAndForthMoving", Replacement::BackAndForth, Holder::MovingTouch, "+5,6 cancel +6,7 >7,8 -7,8",
     "+5,6 >6,7 cancel"},
    {"HiddenStillMouse", Replacement::HideTheOld, Holder::StillMouse, "+5,6 cancel", "+5,6 -5,6"},
    {"HiddenMovingMouse", Replacement::HideTheOld, Holder::MovingMouse, "+5,6 cancel", "+5,6 >6,7 -6,7"},
    {"DeletedStillMouse", Replacement::DeleteTheOld, Holder::StillMouse, "+5,6", "+5,6 -5,6"},
    {"DeletedMovingMouse", Replacement::DeleteTheOld, Holder::MovingMouse, "+5,6", "+5,6 >6,7 -6,7"},
    // A hidden window takes the mouse's finger away, and Qt keeps the point of a cancelled touch: so the first window
    // hears of the second window's cancellation too, with none of its touches down.
    {"BackAndForthStillMouse", Replacement::BackAndForth, Holder::StillMouse, "+5,6 cancel cancel +5,6 -5,6",
     "+5,6 cancel"},
    {"BackAndForthMovingMouse", Replacement::BackAndForth, Holder::MovingMouse, "+5,6 cancel cancel +6,7 >7,8 -7,8",
     "+5,6 >6,7 cancel"},
};

/// Each change in both orders.
std::string nameOf(const testing::TestParamInfo<std::tuple<WindowChange, Order>>& info) {
    const bool showsFirst = std::get<Order>(info.param) == Order::NewIsExposedFirst;
    return (showsFirst ? "ShownFirst" : "") + std::string(std::get<WindowChange>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacingTheWindow,
                         testing::Combine(testing::ValuesIn(kWindowChanges),
                                          testing::Values(Order::OldGoesFirst, Order::NewIsExposedFirst)),
                         nameOf);

TEST_F(Attached, AHiddenMainWindowGivesWayToTheNewestOtherOneThatIsNoDialog) {
    Game dialog;
    dialog.setFlags(Qt::Dialog);
    Game transient;
    transient.setTransientParent(&game_);
    Game older;
    Game newer;
    for (Game* window : {&dialog, &transient, &older, &newer}) {
        window->setGeometry(game_.geometry());
        window->show();
    }
    ASSERT_TRUE(eventually([&] { return newer.isExposed(); }));

    // A controller's touch and the mouse's finger are held across each change.
    const auto held = synthesize({5, 6});
    Application::replaceEventDispatch([&](TouchEvent event) {
        event.touches.push_back(held);
        Application::sendEventOriginal(event);
    });
    mouse(QEvent::MouseButtonPress, {20, 30});
    EXPECT_EQ(game_.input(), "+20,30 +5,6");
    const auto hide = [&](Game& window) {
        const int activations = activations_;
        window.hide();
        EXPECT_TRUE(eventually([&] { return activations_ > activations; }));
        return window.input();
    };
    // While the controller's touch goes on, the mouse's is lifted rather than cancelled.
    EXPECT_EQ(hide(game_), "-20,30 cancel");
    EXPECT_EQ(newer.input(), "+5,6 +20,30");
    EXPECT_EQ(hide(newer), "-20,30 cancel");
    mouse(QEvent::MouseMove, {21, 31}, Qt::LeftButton, &older);
    EXPECT_EQ(older.input(), "+5,6 +20,30 >21,31");

    older.hide();
    EXPECT_EQ(older.input(), "-21,31");
    EXPECT_EQ(dialog.input() + transient.input(), "");
    // The next test in this process would find the button held.
    mouse(QEvent::MouseButtonRelease, {21, 31}, Qt::LeftButton, &older);
}

TEST_F(Attached, AMinimisedMainWindowKeepsItsTouchesUntilItHides) {
    Game next;
    next.setGeometry(game_.geometry());
    next.show();
    ASSERT_TRUE(eventually([&] { return next.isExposed(); }));
    const auto held = synthesize({5, 6});
    Application::sendEventOriginal({{held}});

    game_.showMinimized();
    ASSERT_TRUE(eventually([&] { return !surface()->isVisible(); }));
    held->setLocation({6, 7});
    Application::sendEventOriginal({{held}});
    EXPECT_EQ(game_.input(), "+5,6 >6,7");

    const int activations = activations_;
    game_.hide();
    EXPECT_TRUE(eventually([&] { return activations_ > activations; }));
    EXPECT_EQ(game_.input(), "cancel");
    EXPECT_EQ(next.input(), "+6,7");
}

TEST_F(Attached, PhasesSentTwiceReachTheGameOnce) {
    const auto first = synthesize({10, 20.5});
    const auto second = synthesize({30, 40});
    const auto sendTwice = [&](const TouchEvent& event) {
        Application::sendEventOriginal(event);
        Application::sendEventOriginal(event);
        return game_.input();
    };
    EXPECT_EQ(sendTwice({{first, second}}), "+10,20.5 +30,40");
    first->setLocation({11, 21});
    EXPECT_EQ(sendTwice({{first, second}}), ">11,21");
    first->setPhase(TouchPhase::Ended);
    EXPECT_EQ(sendTwice({{first, second}}), "-11,21");
    EXPECT_EQ(sendTwice({}), "-30,40");
}

TEST_F(Attached, FingersGoThroughTheReplacedDispatchAndNowhereElse) {
    std::vector<std::shared_ptr<Touch>> seen;
    Application::replaceEventDispatch([&](const TouchEvent& event) { seen.push_back(event.touches.back()); });
    click({10, 10});
    finger(QEventPoint::Pressed, {300, 10});
    finger(QEventPoint::Released, {300, 10});
    click({10, 10}, Qt::RightButton);

    EXPECT_EQ(game_.input(), "press release");
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->window(), Window::all().front());
    EXPECT_EQ(seen[3]->window(), overlay_.get());
    EXPECT_EQ(seen[3]->phase(), TouchPhase::Ended);
}

TEST_F(Attached, AGameWithoutTouchesKeepsItsClicksAndDrags) {
    game_.takesTouches = false;
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(INT_MAX);
    const auto step = [&](QEvent::Type type, QPointF at) {
        mouse(type, at);
        return game_.input();
    };
    EXPECT_EQ(step(QEvent::MouseButtonPress, {10, 10}), "press");
    EXPECT_EQ(step(QEvent::MouseMove, {50, 10}), "drag");
    EXPECT_EQ(step(QEvent::MouseButtonRelease, {50, 10}), "release");
    EXPECT_EQ(step(QEvent::MouseButtonPress, {100, 100}), "press");
    EXPECT_EQ(step(QEvent::MouseButtonRelease, {100, 100}), "release");
    EXPECT_EQ(step(QEvent::MouseButtonPress, {100, 100}), "press double");
    EXPECT_EQ(step(QEvent::MouseButtonRelease, {100, 100}), "release");

    finger(QEventPoint::Pressed, {10, 10});
    finger(QEventPoint::Released, {10, 10});
    EXPECT_EQ(game_.input(), "press release");
}

TEST_F(Attached, TheMouseFingerLiftsWhereverTheButtonIsReleased) {
    mouse(QEvent::MouseButtonPress, {30, 30});
    mouse(QEvent::MouseButtonRelease, {40, 30});
    EXPECT_EQ(game_.input(), "+30,30 >40,30 -40,30");

    Game menu;
    menu.setFlags(Qt::Popup);
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseMove, {12, 10});
    menu.show();
    mouse(QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, &menu);
    EXPECT_EQ(game_.input(), "+10,10 >12,10 -12,10");
    EXPECT_THAT(menu.input(), testing::EndsWith("release"));
}

// Once a thread of the game's has called exit(), no turn of ours hands the player's fingers on. The game has had the
// begin of those that were down then from us, so it gets none of their rest, by touch or by the mouse's button; the
// fingers that go down later are the game's, as without us.
TEST_F(Attached, TheRestOfAFingerThatWasOursAsExitBeganNeverReachesTheGame) {
    finger(QEventPoint::Pressed, {10, 10});
    mouse(QEvent::MouseButtonPress, {30, 30});
    EXPECT_EQ(game_.input(), "+10,10 +30,30");

    detail::leaver = gettid();
    const auto exitIsOver = qScopeGuard([] { detail::leaver = 0; });
    finger(QEventPoint::Updated, {20, 10});
    finger(QEventPoint::Released, {20, 10});
    mouse(QEvent::MouseMove, {40, 30});
    mouse(QEvent::MouseButtonRelease, {40, 30});
    EXPECT_EQ(game_.input(), "");

    finger(QEventPoint::Pressed, {10, 10});
    finger(QEventPoint::Released, {10, 10});
    click({30, 30});
    EXPECT_EQ(game_.input(), "+10,10 -10,10 press release");
}

// exit() may also begin after our filter has let a finger's event in, and before the turn that would hand it on: the
// event is judged as if exit() had begun before, and the rest of a finger that was ours stays ours.
TEST_F(Attached, AFingerThatWasOursStaysOursWhenExitBeginsBeforeItsTurn) {
    PointerRouter router;
    const auto route = [&](QEvent::Type type, QEventPoint::State state, QPointF at) {
        const QEventPoint point = QMutableEventPoint::withTimeStamp(0, 1, state, at, at, game_.mapToGlobal(at));
        QTouchEvent event(type, &screen_, Qt::NoModifier, {point});
        return router.route(game_, game_, event);
    };
    EXPECT_TRUE(route(QEvent::TouchBegin, QEventPoint::Pressed, {10, 10}));
    EXPECT_EQ(game_.input(), "+10,10");

    detail::leaver = gettid();
    const auto exitIsOver = qScopeGuard([] { detail::leaver = 0; });
    EXPECT_TRUE(route(QEvent::TouchUpdate, QEventPoint::Updated, {20, 10}));
    EXPECT_TRUE(route(QEvent::TouchEnd, QEventPoint::Released, {20, 10}));
    EXPECT_FALSE(route(QEvent::TouchBegin, QEventPoint::Pressed, {10, 10}));
}

/// Notes each window that Qt hands the pointer's entry to, and the uses of ours under way on the main thread then.
class Entries : public QObject {
public:
    std::string seen;

private:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            seen += fmt::format(
                "{}{} ",
                receiver->isWindowType() && static_cast<QWindow*>(receiver)->title() == "game" ? "game" : "ours",
                detail::mainThreadUses.count.load());
        }
        return false;
    }
};

// Qt's handling of the window system's events for our surface is a use of ours, so that an exit() that begins on
// another thread meanwhile waits for it to end; once exit() has begun, Qt hands our surface none of them. The game's
// window gets its own as without us.
TEST_F(Attached, QtHandlesTheWindowSystemsEventsForOurSurfaceOnlyAsAUseOfOurs) {
    QWindow* overlay = surface();
    ASSERT_TRUE(overlay);
    game_.setTitle("game");
    Entries entries;
    const auto enter = [&] {
        for (QWindow* window : {overlay, static_cast<QWindow*>(&game_)}) {
            window->installEventFilter(&entries);
            Qpa::handleEnterEvent(window, {5, 5}, window->mapToGlobal(QPointF(5, 5)));
        }
        Qpa::flushWindowSystemEvents();
        return std::exchange(entries.seen, {});
    };
    EXPECT_EQ(enter(), "ours1 game0 ");

    detail::leaver = gettid();
    const auto exitIsOver = qScopeGuard([] { detail::leaver = 0; });
    EXPECT_EQ(enter(), "game0 ");
}

TEST_F(Attached, ACancelledFingerDoesNotHarmTheControllersTouch) {
    finger(QEventPoint::Pressed, {10, 10});
    Qpa::handleTouchCancelEvent(&game_, &screen_);
    EXPECT_EQ(game_.input(), "+10,10 cancel");

    const auto held = synthesize({50, 50});
    Application::replaceEventDispatch([&](TouchEvent event) {
        event.touches.push_back(held);
        Application::sendEventOriginal(event);
    });
    finger(QEventPoint::Pressed, {10, 10});
    Qpa::handleTouchCancelEvent(&game_, &screen_);
    EXPECT_EQ(game_.input(), "+10,10 +50,50 -10,10");
    held->setLocation({60, 50});
    Application::sendEvent({});
    EXPECT_EQ(game_.input(), ">60,50");
}

TEST_F(Attached, ATouchThatOpensAModalLoopCanStillBeLifted) {
    QEventLoop dialog;
    const auto touch = synthesize({10, 10});
    game_.onTouchBegin = [&] { dialog.exec(); };
    Application::sendEventOriginal({{touch}});

    const auto lift = [&] {
        Application::sendEventOriginal({});
        EXPECT_EQ(game_.input(), "+10,10 -10,10");
        dialog.quit();
    };
    QMetaObject::invokeMethod(&dialog, lift, Qt::QueuedConnection);
    Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
}

TEST_F(Attached, TheWheelAndOtherButtonsAreTheGamesUnlessTheOverlayClaimsThePoint) {
    auto* list = overlay_->add<ScrollView>(Rect{200, 0, 200, 300});
    list->setContentSize({200, 1000});
    const auto turnWheel = [&](QPointF at) { Qpa::handleWheelEvent(&game_, at, game_.mapToGlobal(at), {}, {0, -120}); };

    turnWheel({300, 10});
    click({300, 10}, Qt::RightButton);
    EXPECT_EQ(game_.input(), "");
    EXPECT_GT(list->contentOffset().y, 0);

    turnWheel({10, 10});
    EXPECT_EQ(game_.input(), "wheel");
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, {300, 10}, Qt::MiddleButton);
    EXPECT_EQ(game_.input(), "press drag release");
}

TEST_F(Attached, KeysAreTheFocusedFieldsAndNoneSticksInTheGame) {
    auto* field = overlay_->add<TextField>(Rect{200, 0, 200, 30});
    key(QEvent::KeyPress, 'w');
    click({300, 10});
    key(QEvent::KeyRelease, 'w');
    key(QEvent::KeyPress, 'a');
    QInputMethodEvent commit;
    commit.setCommitString("名");
    QCoreApplication::sendEvent(game_.focusObject(), &commit);
    EXPECT_EQ(field->text(), "a名");
    EXPECT_TRUE(QInputMethod::queryFocusObject(Qt::ImEnabled, {}).toBool());
    EXPECT_EQ(game_.input(), "down:w up:w");

    click({10, 10});
    game_.input();
    key(QEvent::KeyRelease, 'a');
    key(QEvent::KeyPress, 'b');
    EXPECT_EQ(game_.input(), "down:b");
}

}  // namespace
}  // namespace nv::platform
