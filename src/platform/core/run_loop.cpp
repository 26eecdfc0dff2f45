#include "platform/core/run_loop.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <system_error>
#include <vector>

#include "platform/core/leaving.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"
#include "platform/core/withdrawal.h"

namespace nv::platform {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
/// Sums of delays are not exact, and a timer must not slip a whole frame for that.
constexpr double kTolerance = 1e-7;
constexpr double kShortestInterval = 0.001;
constexpr double kLongestSleep = 3600;

/// Of the latest scheduled task. Unique in the process, also across run loops, so that a timer never cancels a task
/// that is not its own.
std::uint64_t lastId = 0;

double timeOfFrame(std::int64_t frame) {
    return static_cast<double>(frame) / kFramesPerSecond;
}

class RunLoop final : public QObject {
public:
    /// The product keeps it to the end: timers are still cancelled while the process exits.
    static RunLoop& shared() {
        static SharedInstance<RunLoop> loop;
        return loop.get();
    }

    RunLoop() { countAsOurs(*this); }
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop() override { countAsOurs(*this, false); }

    double now() const {
        return manual_ ? manualTime_ : std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    std::int64_t frame() const { return frame_; }

    void post(Task task) {
        queue_.push_back(std::move(task));
        wakeBy(0);
    }

    std::uint64_t addTimer(double delay, double interval, Task task) {
        const double deadline = now() + std::max(0.0, delay);
        const std::uint64_t id = ++lastId;
        timers_.emplace(id, Scheduled{deadline, interval, std::make_shared<Task>(std::move(task))});
        wakeBy(deadline);
        return id;
    }

    std::uint64_t addFrameTask(Task task) {
        const std::uint64_t id = ++lastId;
        frameTasks_.emplace(id, std::make_shared<Task>(std::move(task)));
        wakeBy(timeOfFrame(frame_ + 1));
        return id;
    }

    void cancel(std::uint64_t id) {
        // Extracted first: a task's captures may cancel other timers as they die.
        const auto timer = timers_.extract(id);
        const auto frameTask = frameTasks_.extract(id);
    }

    bool isScheduled(std::uint64_t id) const { return timers_.contains(id) || frameTasks_.contains(id); }

    void keep(std::shared_ptr<const void> object) {
        if (KeptObjects* turn = liveTurn()) {
            turn->push_back(std::move(object));
        } else {
            post([object = std::move(object)] {});
        }
    }

    void run(const Task& task) noexcept {
        if (hasExitBegun() || hasWithdrawn()) {
            return;
        }
        if (liveTurn()) {
            runGuarded(task);
        } else {
            runAsNewTurn(task);
        }
    }

    void useManualClock() {
        manual_ = true;
        alarm_.stop();
    }
    bool isManual() const { return manual_; }

    void drain() {
        while (!queue_.empty()) {
            runPostedTasks();
        }
    }

    void advanceOneFrame() {
        drain();
        const double frameTime = timeOfFrame(++frame_);
        for (auto timer = earliestTimer(); isDue(timer, frameTime); timer = earliestTimer()) {
            manualTime_ = std::clamp(timer->second.deadline, manualTime_, frameTime);
            fire(timer);
            drain();
        }
        manualTime_ = frameTime;
        runFrameTasks();
        drain();
    }

private:
    struct Scheduled {
        double deadline;
        /// 0 for a one-shot timer.
        double interval;
        std::shared_ptr<Task> task;
    };
    using Timers = std::map<std::uint64_t, Scheduled>;
    using KeptObjects = std::vector<std::shared_ptr<const void>>;
    struct Turn {
        /// On the stack of the turn, looked at only while its use is under way.
        KeptObjects* kept;
        UseOfQt::Mark use;
    };

    static void runGuarded(const Task& task) noexcept {
        try {
            task();
        } catch (const std::system_error& error) {
            // What a thread of ours that cannot be made throws.
            if (error.code() == std::errc::resource_unavailable_try_again) {
                withdraw("a thread of ours", error.code().value());
            } else {
                log("unexpected exception: {}", error.what());
            }
        } catch (const std::exception& error) {
            log("unexpected exception: {}", error.what());
        } catch (...) {
            log("unexpected exception");
        }
    }

    /// A thread that calls exit() waits for the turn under way, and no turn begins after it. A turn sends no held
    /// signal of the game's again as it begins: one inside another use is most often ours, as inside the alarm's, and
    /// while an outer use waits in Qt, Qt soon calls us through unlessExiting too.
    void runAsNewTurn(const Task& task) noexcept {
        const UseOfQt counted;
        if (!counted.mayUse() || hasWithdrawn()) {
            return;
        }
        KeptObjects kept;
        const std::size_t outer = turns_.size();
        turns_.push_back({&kept, counted.mark()});
        runGuarded(task);
        while (!kept.empty()) {
            // A dying object may hand over others.
            KeptObjects dying;
            dying.swap(kept);
        }
        turns_.resize(outer);
    }

    /// A handler of the game's may jump out of a turn, over its end: the turn has ended with its use.
    KeptObjects* liveTurn() {
        while (!turns_.empty() && !UseOfQt::isUnderWay(turns_.back().use)) {
            turns_.pop_back();
        }
        return turns_.empty() ? nullptr : turns_.back().kept;
    }

    /// Only those posted so far, so that a task that posts itself cannot starve the game.
    void runPostedTasks() {
        for (auto count = queue_.size(); count > 0 && !queue_.empty(); --count) {
            const Task task = std::move(queue_.front());
            queue_.pop_front();
            runAsNewTurn(task);
        }
    }

    Timers::iterator earliestTimer() {
        return std::ranges::min_element(timers_, {}, [](const auto& timer) { return timer.second.deadline; });
    }

    bool isDue(Timers::iterator timer, double time) const {
        return timer != timers_.end() && timer->second.deadline <= time + kTolerance;
    }

    void fire(Timers::iterator timer) {
        Scheduled& scheduled = timer->second;
        const auto task = scheduled.task;
        if (scheduled.interval > 0) {
            const double missed = std::floor(std::max(0.0, now() - scheduled.deadline) / scheduled.interval);
            scheduled.deadline += (missed + 1) * scheduled.interval;
        } else {
            timers_.erase(timer);
        }
        runAsNewTurn(*task);
    }

    /// A task added on the way starts with the next frame.
    void runFrameTasks() {
        const auto newest = lastId;
        for (auto next = frameTasks_.begin(); next != frameTasks_.end() && next->first <= newest;) {
            const auto [id, task] = *next;
            runAsNewTurn(*task);
            next = frameTasks_.upper_bound(id);
        }
    }

    void timerEvent(QTimerEvent* /*event*/) override {
        // A game that has begun to leave from another thread may go on running its event loop while exit() destroys
        // what Qt keeps. The alarm, which belongs to the thread's event dispatcher, stops waking it.
        if (!unlessExiting([this] { wake(); }) || hasWithdrawn()) {
            alarm_.stop();
        }
    }

    void wake() {
        // The next alarm is set before any task runs: a touch may send the game into an event loop of its own,
        // and time must go on in there.
        const double time = now();
        const auto frame = static_cast<std::int64_t>((time + kTolerance) * kFramesPerSecond);
        const bool isNewFrame = frame > std::exchange(frame_, frame);
        alarm_.stop();
        alarmTime_ = kNever;
        if (!frameTasks_.empty()) {
            wakeBy(timeOfFrame(frame_ + 1));
        }

        runPostedTasks();
        for (auto timer = earliestTimer(); isDue(timer, time); timer = earliestTimer()) {
            fire(timer);
        }
        if (isNewFrame) {
            runFrameTasks();
        }
        if (const auto timer = earliestTimer(); timer != timers_.end()) {
            wakeBy(timer->second.deadline);
        }
    }

    void wakeBy(double time) {
        if (manual_ || time >= alarmTime_ || !QCoreApplication::instance() || hasWithdrawn()) {
            return;
        }
        alarmTime_ = time;
        const double delay = std::clamp(time - now(), 0.0, kLongestSleep);
        alarm_.start(static_cast<int>(std::ceil(delay * 1000)), Qt::PreciseTimer, this);
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool manual_ = false;
    double manualTime_ = 0;
    std::int64_t frame_ = 0;
    std::deque<Task> queue_;
    Timers timers_;
    std::map<std::uint64_t, std::shared_ptr<Task>> frameTasks_;
    /// Those under way, the innermost last.
    std::vector<Turn> turns_;
    QBasicTimer alarm_;
    double alarmTime_ = kNever;
};

}  // namespace

double uptime() {
    return RunLoop::shared().now();
}

std::int64_t frameNumber() {
    return RunLoop::shared().frame();
}

void post(Task task) {
    RunLoop::shared().post(std::move(task));
}

void after(double delay, Task task) {
    RunLoop::shared().addTimer(delay, 0, std::move(task));
}

void keepUntilTurnEnds(std::shared_ptr<const void> object) {
    RunLoop::shared().keep(std::move(object));
}

void runTurn(const Task& task) noexcept {
    RunLoop::shared().run(task);
}

void Timer::startOnce(double delay, Task task) {
    cancel();
    id_ = RunLoop::shared().addTimer(delay, 0, std::move(task));
}

void Timer::startRepeating(double interval, Task task) {
    cancel();
    interval = std::max(interval, kShortestInterval);
    id_ = RunLoop::shared().addTimer(interval, interval, std::move(task));
}

void Timer::startOnEveryFrame(Task task) {
    cancel();
    id_ = RunLoop::shared().addFrameTask(std::move(task));
}

void Timer::cancel() {
    if (id_ != 0) {
        RunLoop::shared().cancel(std::exchange(id_, 0));
    }
}

bool Timer::isRunning() const {
    return id_ != 0 && RunLoop::shared().isScheduled(id_);
}

void ManualClock::install() {
    RunLoop::shared().useManualClock();
}

bool ManualClock::isInstalled() {
    return RunLoop::shared().isManual();
}

void ManualClock::drain() {
    RunLoop::shared().drain();
}

void ManualClock::advanceFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        RunLoop::shared().advanceOneFrame();
    }
}

void ManualClock::advance(double seconds) {
    advanceFrames(static_cast<int>(std::lround(seconds * kFramesPerSecond)));
}

}  // namespace nv::platform
