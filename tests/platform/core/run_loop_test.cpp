#include "platform/core/run_loop.h"

#include <gmock/gmock.h>

#include <QEventLoop>
#include <stdexcept>

#include "platform/core/lifetime.h"
#include "platform/core/notifications.h"

namespace nv::platform {
namespace {

using testing::ElementsAre;

struct Target : virtual Tracked {};

TEST(RunLoop, TimersFireOnTheirFrameBeforeTheDisplayLink) {
    ManualClock::install();
    std::vector<std::string> calls;
    const auto record = [&](const char* name) {
        return [&calls, name] { calls.push_back(name + std::to_string(frameNumber())); };
    };
    Timer repeating;
    Timer link;
    repeating.startRepeating(0.1, record("repeat"));
    after(0.2, record("once"));
    post(record("posted"));
    ManualClock::advanceFrames(17);
    link.startOnEveryFrame(record("frame"));
    ManualClock::advanceFrames(1);
    EXPECT_THAT(calls, ElementsAre("posted0", "repeat6", "repeat12", "once12", "repeat18", "frame18"));
}

TEST(RunLoop, NothingCallsAnOwnerThatIsGone) {
    ManualClock::install();
    constexpr Notification<int> kNumber{"number"};
    int calls = 0;
    {
        const Target target;
        Timer timer;
        timer.startOnce(0.1, [&] { ++calls; });
        post(target.guard([&] { ++calls; }));
        const Observation observation = kNumber.observe([&](int) { ++calls; });
    }
    kNumber.post(1);
    ManualClock::advance(1);
    EXPECT_EQ(calls, 0);
}

TEST(RunLoop, ATaskMayDestroyItsOwnTimerAndAnObserverEndAnother) {
    ManualClock::install();
    constexpr Notification<> kPing{"ping"};
    std::string calls;
    Observation second;
    const Observation first = kPing.observe([&] { second = {}; });
    second = kPing.observe([&] { calls += "ended observer"; });
    auto timer = std::make_unique<Timer>();
    timer->startOnEveryFrame([&, text = std::string(40, 'x')] {
        timer.reset();
        kPing.post();
        calls += text.back();
    });
    ManualClock::advanceFrames(3);
    EXPECT_EQ(calls, "x");
}

TEST(RunLoop, AKeptObjectOutlivesNestedTurnsAndAnExceptionStaysInside) {
    auto object = std::make_shared<Target>();
    const Weak<Target> weak = object.get();
    runTurn([&] {
        runTurn([&] { keepUntilTurnEnds(std::move(object)); });
        EXPECT_TRUE(weak);
        throw std::runtime_error("ours");
    });
    EXPECT_FALSE(weak);
}

TEST(RunLoop, FramesGoOnWhileTheGameRunsAnEventLoopOfItsOwn) {
    QEventLoop game;
    QEventLoop dialog;
    Timer link;
    int frames = 0;
    link.startOnEveryFrame([&] {
        if (++frames == 1) {
            dialog.exec();
            game.quit();
        } else if (frames == 3) {
            dialog.quit();
        }
    });
    game.exec();
    EXPECT_GE(frames, 3);
}

}  // namespace
}  // namespace nv::platform
