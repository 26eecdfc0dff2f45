#pragma once

#include <cstdint>
#include <functional>
#include <memory>

/// The main run loop. Everything here belongs to the game's main thread. Times are in seconds.
///
/// A task that captures `this` is either held by a Timer member or wrapped in Tracked::guard.
namespace nv::platform {

using Task = std::function<void()>;

inline constexpr int kFramesPerSecond = 60;

/// Seconds since the run loop started, on the real or the manual clock.
double uptime();

/// The number of the latest display frame.
std::int64_t frameNumber();

/// Runs the task on a later turn, after the tasks posted before it.
void post(Task task);

/// Runs the task once after the delay.
void after(double delay, Task task);

/// Keeps the object alive until the current turn ends.
void keepUntilTurnEnds(std::shared_ptr<const void> object);

/// Runs the task now as one turn, or as a piece of the turn that is under way. Every way into our code from outside
/// (an input event, a reply, a bus signal) goes through here: an exception is logged and never reaches the game.
void runTurn(const Task& task) noexcept;

/// A scheduled task that ends with its owner. Starting a timer cancels what it ran before, and a timer may be
/// restarted, cancelled or destroyed from inside its own task.
class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    void startOnce(double delay, Task task);
    void startRepeating(double interval, Task task);

    /// The display link: once on every frame of a drift-free 60 Hz tick. Late frames are dropped, never bunched.
    void startOnEveryFrame(Task task);

    void cancel();

    /// A one-shot timer has stopped by the time its task runs.
    bool isRunning() const;

private:
    std::uint64_t id_ = 0;
};

/// Virtual time for the sandbox and the tests.
class ManualClock {
public:
    /// From now on time passes only through this class. Call it before anything is scheduled.
    static void install();
    static bool isInstalled();

    /// Runs the posted tasks, and those that they post, without passing time.
    static void drain();

    /// For each frame: the timers that fall due, then the display link, each followed by the posted tasks.
    static void advanceFrames(int count);

    /// Advances by whole frames, rounding to the nearest.
    static void advance(double seconds);
};

}  // namespace nv::platform
