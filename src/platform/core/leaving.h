#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class QObject;

#include "held_work.h"

/// A game may leave at any moment: its application object ends, or it calls exit(), with that object or without it,
/// from its main thread or from another while the main thread goes on. exit() destroys what Qt keeps, the newest
/// first, so our threads stop, and the main thread stops using Qt, before then. In a launched game the loader runs
/// our stop as exit() begins and as main() returns, before any exit handler; in a program that links the platform layer
/// itself, before what Qt had made by the latest call of stopWhenLeaving or prepareForLeaving. Every turn of the run
/// loop is a use of Qt. Internal to the platform layer.
namespace nv::platform {

/// Runs `stop` on the thread that leaves, once the uses of Qt under way on other threads have ended: as the application
/// object ends, and as exit() begins. A function that is named again is registered once, and may run once in each of
/// those ways.
void stopWhenLeaving(void (*stop)());

/// Runs `make`, which has Qt make objects that it keeps until exit() destroys them, and has exit() begin before those
/// go too. Call it on the main thread before a thread of ours or a paint uses them; without `make`, on any thread, for
/// objects that have just been made there.
void prepareForLeaving(const std::function<void()>& make = {});

/// An object of ours on the main thread, such as the overlay or an event filter of ours on the application, or no
/// longer: what Qt hands it and its children is not the game's code. A few at most, which live long.
void countAsOurs(const QObject& object, bool isOurs = true);

/// Whether exit() has begun, on any thread. From then on nothing of ours uses Qt.
bool hasExitBegun();

/// Says that our work begins in this process, on the calling thread, which is the game's main thread: only here does
/// it stop as the process leaves. A child that the game forks has none of its threads, and nothing of ours to stop,
/// unless it begins the work anew, as a game does that forks before it makes its application and plays in the child.
void beginWorkHere();

namespace detail {

/// Deeper uses are counted, but not recorded.
inline constexpr int kMostRecordedUses = 64;

/// Where nothing holds, as where there is no loader: nothing reads it.
inline HeldWork unheldWork{};
/// Stays 0: the main thread's count of Qt's events before we know the game's own.
inline constexpr int kNoEvents = 0;

/// The main thread's uses of Qt come by the thousand in a second, one for each event that we look at, and are counted
/// inline, without an atomic operation: only the main thread changes the count. It counts its use and then looks
/// whether exit() has begun, while a thread that leaves says that it has begun and then looks at the count, so each
/// must see the other's first step. Where the system lets a thread that leaves make every thread of the process pass a
/// full fence, the main thread needs only to keep the compiler from reordering; elsewhere it pays for a fence itself.
///
/// While a use runs, the loader of a launched game holds the game's signal handlers that would interrupt it, inside the
/// allocator say, where a handler's exit() would wait for ever on a lock that the use holds: the use says so in the
/// loader's `HeldWork` for this thread, at the level of Qt's events at which it runs. The held signals come as the
/// outermost use ends, or as Qt begins to hand an event on inside it, before any code of the game's sees the event;
/// Qt's code that then hands an object of ours the event, past the game's filters, holds them again. A handler may jump
/// out of there, and leave uses that never end: the loader says where each jump of the main thread goes, and where it
/// cannot read that, the next use ends those that lie deeper than its own caller.
struct MainThreadUses {
    /// The main thread's own pointer, which the processor keeps at hand.
    const void* thread = nullptr;
    /// Those under way, one inside the other.
    std::atomic<int> count = 0;
    bool isFencedByExit = false;
    struct Use {
        /// Where it lies on the stack.
        const void* place;
        std::uint64_t serial;
        /// Qt's count of the events under way as it began, at which it holds the game's handlers.
        int level;
    };
    /// The outermost first.
    std::array<Use, kMostRecordedUses> uses{};
    std::uint64_t lastSerial = 0;
    /// The loader's for this thread, or one that nothing reads where there is no loader.
    HeldWork* work = &unheldWork;
    /// Qt's count of the events that it hands on on this thread, or one that stays 0 before the game's application.
    const int* events = &kNoEvents;
    /// The main thread has jumped to a place that the loader cannot read: the next use ends those that lie deeper.
    std::atomic<bool> isJumpUnseen = false;
};
extern MainThreadUses mainThreadUses;
/// The thread that leaves, once exit() has begun; 0 before.
extern std::atomic<pid_t> leaver;

inline void fenceOnMainThread() {
    if (mainThreadUses.isFencedByExit) {
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
}

bool beginUseElsewhere();
void endUseElsewhere();
void tellThatUsesHaveFallen();
/// The game's application, its widgets and its windows, whose events are the game's code.
bool isTheGames(const QObject& receiver);
/// Qt hands the receiver an event, and the game's filters have seen it: Qt's code that hands it on holds the game's
/// handlers too, where the event is ours.
void holdWhileQtHandsOnOurEvent(const QObject& receiver);
/// On the main thread, where it no longer holds, or where it holds but Qt is about to hand on an event.
void letHeldSignalsCome();
void endUsesJumpedOver();

}  // namespace detail

/// Counts a use of Qt under way, from its making to its end, also when the use throws. Counted before the question, so
/// that a thread that begins to leave after it waits for the use.
class UseOfQt {
public:
    /// Which use it is, which a jump of the game's may have ended since.
    struct Mark {
        /// -1 for one off the main thread, which no jump ends.
        int depth;
        std::uint64_t serial;
    };

    UseOfQt() : isOnMainThread_(__builtin_thread_pointer() == detail::mainThreadUses.thread) {
        if (!isOnMainThread_) {
            mayUse_ = detail::beginUseElsewhere();
            return;
        }
        detail::MainThreadUses& uses = detail::mainThreadUses;
        if (uses.isJumpUnseen.load(std::memory_order_relaxed)) [[unlikely]] {
            detail::endUsesJumpedOver();
        }
        HeldWork& work = *uses.work;
        if (work.pending != 0 && !holds(work)) [[unlikely]] {
            detail::letHeldSignalsCome();
        }
        outerLevels_ = work.levels;
        const int level = *uses.events;
        const int depth = uses.count.load(std::memory_order_relaxed);
        depth_ = depth;
        if (depth < detail::kMostRecordedUses) {
            uses.uses[depth] = {this, ++uses.lastSerial, level};
        }
        work.levels = outerLevels_ | bitOfLevel(level);
        uses.count.store(depth + 1, std::memory_order_relaxed);
        detail::fenceOnMainThread();
        mayUse_ = detail::leaver.load(std::memory_order_relaxed) == 0;
    }
    UseOfQt(const UseOfQt&) = delete;
    UseOfQt& operator=(const UseOfQt&) = delete;
    ~UseOfQt() {
        if (!isOnMainThread_) {
            detail::endUseElsewhere();
            return;
        }
        detail::MainThreadUses& uses = detail::mainThreadUses;
        uses.count.store(depth_, std::memory_order_relaxed);
        HeldWork& work = *uses.work;
        work.levels = outerLevels_;
        detail::fenceOnMainThread();
        // A thread that leaves with uses of its own waits for the count to fall to them, not to none.
        if (detail::leaver.load(std::memory_order_relaxed) != 0) {
            detail::tellThatUsesHaveFallen();
        }
        if (work.pending != 0 && !holds(work)) {
            detail::letHeldSignalsCome();
        }
    }

    /// Unless exit() had begun when it was made.
    bool mayUse() const { return mayUse_; }
    bool isOnMainThread() const { return isOnMainThread_; }

    Mark mark() const {
        if (!isOnMainThread_ || depth_ >= detail::kMostRecordedUses) {
            return {-1, 0};
        }
        return {depth_, detail::mainThreadUses.uses[depth_].serial};
    }
    static bool isUnderWay(Mark mark) {
        const detail::MainThreadUses& uses = detail::mainThreadUses;
        return mark.depth < 0 ||
               (mark.depth < uses.count.load(std::memory_order_relaxed) && uses.uses[mark.depth].serial == mark.serial);
    }

private:
    bool isOnMainThread_;
    bool mayUse_;
    int depth_ = 0;
    /// What the thread held at before.
    unsigned long long outerLevels_ = 0;
};

/// Runs `use` of Qt, such as a paint, when Qt calls us, unless exit() has begun, and says whether it ran. An exit()
/// that begins on another thread meanwhile waits for it to end, for two seconds at most, so `use` should not wait for
/// anything that another thread does.
template <typename Use>
bool unlessExiting(Use&& use) {
    const UseOfQt counted;
    if (!counted.mayUse()) {
        return false;
    }
    use();
    return true;
}

}  // namespace nv::platform
