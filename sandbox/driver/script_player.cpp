#include "driver/script_player.h"

#include <qpa/qwindowsysteminterface.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <utility>

#include "platform/application/application.h"
#include "platform/core/run_loop.h"
#include "platform/http/http_client.h"
#include "platform/views/image.h"
#include "platform/views/inspection.h"
#include "platform/views/screen.h"
#include "platform/web/web_view.h"

namespace nv::sandbox {
namespace {

using namespace std::chrono_literals;
using platform::ManualClock;
using platform::Point;

/// The finger of `tap` and `drag`. No script can name it.
constexpr const char* kOwnFinger = "";
constexpr int kHoldFrames = 2;
constexpr int kDragFrames = 6;
constexpr int kRestFrames = 3;

/// The library looks for a controller every two seconds, but only for a while after the game has become active.
constexpr int kFramesUntilReactivation = 5 * platform::kFramesPerSecond / 2;
constexpr int kFramesUntilNoLink = 20 * platform::kFramesPerSecond;

constexpr auto kPollInterval = 1ms;
/// Long enough for the game to ask for the repainting that its latest touches call for.
constexpr auto kRepaintPause = 30ms;
constexpr auto kResizeTimeout = 5s;

/// Virtual time waits for what happens in real time, so that a script plays the same on any machine.
bool isSettled() {
    return !platform::hasHttpRequestsUnderWay() && !platform::WebView::hasWorkUnderWay() &&
           !platform::hasPicturesDecodingAhead();
}

std::optional<Point> find(const Target& target) {
    if (target.kind == Target::Kind::Point) {
        return target.point;
    }
    const auto visible = target.kind == Target::Kind::Text ? platform::findVisibleText(target.name)
                                                           : platform::findVisiblePicture(target.name);
    return visible ? std::optional(visible->target()) : std::nullopt;
}

std::string describe(const Target& target) {
    if (target.kind == Target::Kind::Point) {
        return "covers that point";
    }
    return target.kind == Target::Kind::Text ? "shows the text \"" + target.name + '"'
                                             : "shows the picture " + target.name;
}

Failure absent(const Target& target) {
    return failed("no visible view " + describe(target));
}

Point locate(const Target& target) {
    const auto location = find(target);
    if (!location) {
        throw absent(target);
    }
    return *location;
}

/// At a point, only a view that shows a text or a picture counts: clear views cover the whole screen.
bool isVisible(const Target& target) {
    if (target.kind != Target::Kind::Point) {
        return find(target).has_value();
    }
    return std::ranges::any_of(platform::visibleViews(), [&](const platform::VisibleView& visible) {
        const platform::ViewContent content = visible.view->content();
        return visible.visibleFrame.contains(target.point) && !(content.texts.empty() && content.pictures.empty());
    });
}

}  // namespace

ScriptPlayer::ScriptPlayer(Setup setup, Source source, Completion completion)
    : setup_(std::move(setup)), source_(std::move(source)), completion_(std::move(completion)) {
    thenPause(setup_.gamePause);
    timer_.callOnTimeout([this] { proceed(); });
    timer_.start(0ms);
}

void ScriptPlayer::proceed() {
    ManualClock::drain();
    if (QWindowSystemInterface::windowSystemEventsQueued() > 0) {
        return;
    }
    if (!isSettled()) {
        timer_.setInterval(kPollInterval);
        return;
    }
    if (setup_.settled) {
        setup_.settled();
    }
    try {
        if (!takeStep()) {
            finish(std::nullopt);
        }
    } catch (const Failure& failure) {
        finish(failure.atLine(line_.number, line_.text));
    }
}

bool ScriptPlayer::takeStep() {
    Progress progress = Progress::Done;
    if (!steps_.empty()) {
        progress = steps_.front()();
        if (progress == Progress::Done) {
            steps_.pop_front();
        }
    } else if (auto line = source_()) {
        line_ = std::move(*line);
        std::visit([this](const auto& command) { begin(command); }, line_.command);
    } else {
        return false;
    }
    ManualClock::drain();
    if (const auto interval = progress == Progress::Waiting ? kPollInterval : 0ms;
        interval != timer_.intervalAsDuration()) {
        timer_.setInterval(interval);
    }
    return true;
}

void ScriptPlayer::finish(const std::optional<Failure>& failure) {
    timer_.stop();
    completion_(failure);
}

void ScriptPlayer::then(std::function<void()> action) {
    steps_.emplace_back([action = std::move(action)] {
        action();
        return Progress::Done;
    });
}

void ScriptPlayer::thenFrames(int count) {
    if (count > 0) {
        steps_.emplace_back([count]() mutable {
            ManualClock::advanceFrames(1);
            return --count == 0 ? Progress::Done : Progress::Again;
        });
    }
}

void ScriptPlayer::thenPause(std::chrono::milliseconds duration) {
    steps_.emplace_back([this, end = QDeadlineTimer(duration)] {
        if (end.hasExpired()) {
            return Progress::Done;
        }
        throttle_.flush();
        return Progress::Waiting;
    });
}

void ScriptPlayer::begin(const command::Connect& connect) {
    if (!setup_.controller.isBluetoothOn()) {
        throw failed("Bluetooth is off");
    }
    setup_.controller.switchOn(connect.kind, connect.name);
    steps_.emplace_back([this, frames = 0]() mutable {
        if (setup_.controller.isLinked()) {
            return Progress::Done;
        }
        if (++frames == kFramesUntilReactivation) {
            // As a player comes back from pairing in the system's settings.
            platform::runTurn([] { platform::kApplicationDidBecomeActive.post(); });
        } else if (frames == kFramesUntilNoLink) {
            throw failed("the library does not link up with this controller");
        }
        ManualClock::advanceFrames(1);
        return Progress::Again;
    });
}

void ScriptPlayer::begin(const command::Disconnect&) {
    setup_.controller.switchOff();
}

void ScriptPlayer::begin(const command::Bluetooth& bluetooth) {
    setup_.controller.setBluetoothOn(bluetooth.on);
}

void ScriptPlayer::begin(const command::Keys& keys) {
    for (const std::string& name : keys.names) {
        setup_.controller.state().setKey(name, keys.pressed);
    }
    setup_.controller.sendReport();
}

void ScriptPlayer::begin(const command::MoveStick& move) {
    setup_.controller.state().setStick(move.stick, move.x, move.y);
    setup_.controller.sendReport();
}

void ScriptPlayer::begin(const command::MoveMouse& move) {
    setup_.controller.sendReport(move.dx, move.dy);
}

void ScriptPlayer::begin(const command::Packet& packet) {
    setup_.controller.state();  // There must be a controller to send it.
    setup_.controller.notify(packet.bytes);
}

void ScriptPlayer::begin(const command::Frames& frames) {
    thenFrames(frames.count);
}

void ScriptPlayer::begin(const command::Tap& tap) {
    hand_.down(kOwnFinger, locate(tap.target));
    thenFrames(kHoldFrames);
    then([this] { hand_.up(kOwnFinger); });
    thenFrames(kHoldFrames);
}

void ScriptPlayer::begin(const command::Drag& drag) {
    const Point from = locate(drag.from);
    const Point to = locate(drag.to);
    hand_.down(kOwnFinger, from);
    for (int step = 1; step <= kDragFrames; ++step) {
        const Point location =
            step == kDragFrames ? to : from + (to - from) * (static_cast<double>(step) / kDragFrames);
        thenFrames(1);
        then([this, location] { hand_.move(kOwnFinger, location); });
    }
    thenFrames(kRestFrames);
    then([this] { hand_.up(kOwnFinger); });
    thenFrames(kHoldFrames);
}

void ScriptPlayer::begin(const command::Down& down) {
    hand_.down(down.finger, locate(down.target));
}

void ScriptPlayer::begin(const command::Move& move) {
    hand_.move(move.finger, locate(move.target));
}

void ScriptPlayer::begin(const command::Up& up) {
    hand_.up(up.finger);
}

void ScriptPlayer::begin(const command::Type& type) {
    Hand::type(type.text);
}

void ScriptPlayer::begin(const command::Resize& resize) {
    gameWindow().resize(static_cast<int>(resize.size.width), static_cast<int>(resize.size.height));
    steps_.emplace_back([size = resize.size, end = QDeadlineTimer(kResizeTimeout)] {
        if (platform::Screen::bounds().size() == size) {
            return Progress::Done;
        }
        if (end.hasExpired()) {
            throw failed("the game's window does not take that size");
        }
        return Progress::Waiting;
    });
}

void ScriptPlayer::begin(const command::Expect& expect) {
    if (isVisible(expect.target) != expect.visible) {
        throw expect.visible ? absent(expect.target) : failed("a visible view " + describe(expect.target));
    }
}

void ScriptPlayer::begin(const command::Mark& mark) {
    setup_.log.mark(mark.word);
}

void ScriptPlayer::begin(const command::Views&) {
    setup_.log.views();
}

void ScriptPlayer::begin(const command::Shot& shot) {
    thenPause(std::max(setup_.gamePause, kRepaintPause));
    then([this, file = setup_.folder / shot.file] {
        throttle_.flush();
        saveScreenshot(file);
    });
}

}  // namespace nv::sandbox
