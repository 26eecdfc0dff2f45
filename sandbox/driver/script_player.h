#pragma once

#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "common/failure.h"
#include "common/script.h"
#include "driver/event_log.h"
#include "driver/game.h"
#include "driver/hand.h"
#include "driver/virtual_controller.h"

namespace nv::sandbox {

/// Carries out commands on the manual clock. It works in small steps from the game's own event loop, so the game
/// gets each frame's touches before the next frame, and may open modal dialogs as it likes.
class ScriptPlayer {
public:
    /// Asked for the next line once the previous one has taken effect; nothing ends the play. A source may look at
    /// the screen to make up its mind.
    using Source = std::function<std::optional<ScriptLine>()>;
    /// The failure names its line.
    using Completion = std::function<void(const std::optional<Failure>&)>;

    struct Setup {
        VirtualController& controller;
        EventLog& log;
        /// Where a relative screenshot name starts.
        platform::Path folder;
        /// The real time that the game gets at the start and before a screenshot, for animations on its own clock.
        std::chrono::milliseconds gamePause{0};
        /// Runs before each step, when no request or page load is under way.
        std::function<void()> settled;
    };

    ScriptPlayer(Setup setup, Source source, Completion completion);

private:
    enum class Progress {
        Done,
        Again,
        /// Again, after a moment of real time.
        Waiting,
    };
    using Step = std::function<Progress()>;

    void proceed();
    /// False when no line is left.
    bool takeStep();
    void finish(const std::optional<Failure>& failure);

    void then(std::function<void()> action);
    void thenFrames(int count);
    void thenPause(std::chrono::milliseconds duration);

    void begin(const command::Connect& connect);
    void begin(const command::Disconnect&);
    void begin(const command::Bluetooth& bluetooth);
    void begin(const command::Keys& keys);
    void begin(const command::MoveStick& move);
    void begin(const command::MoveMouse& move);
    void begin(const command::Packet& packet);
    void begin(const command::Frames& frames);
    void begin(const command::Tap& tap);
    void begin(const command::Drag& drag);
    void begin(const command::Down& down);
    void begin(const command::Move& move);
    void begin(const command::Up& up);
    void begin(const command::Type& type);
    void begin(const command::Resize& resize);
    void begin(const command::Expect& expect);
    void begin(const command::Mark& mark);
    void begin(const command::Views&);
    void begin(const command::Shot& shot);

    Setup setup_;
    Source source_;
    Completion completion_;
    Hand hand_;
    PaintThrottle throttle_;
    QTimer timer_;
    ScriptLine line_;
    /// What is left of the current line.
    std::deque<Step> steps_;
};

}  // namespace nv::sandbox
