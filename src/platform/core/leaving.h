#pragma once

#include <signal.h>

#include <atomic>
#include <functional>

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

/// Whether exit() has begun, on any thread. From then on nothing of ours uses Qt.
bool hasExitBegun();

/// Says that our work begins in this process, on the calling thread, which is the game's main thread: only here does
/// it stop as the process leaves. A child that the game forks has none of its threads, and nothing of ours to stop,
/// unless it begins the work anew, as a game does that forks before it makes its application and plays in the child.
void beginWorkHere();

namespace detail {

/// The main thread's uses of Qt come by the thousand in a second, one for each event that we look at, and are counted
/// inline, without an atomic operation: only the main thread changes the count. It counts its use and then looks
/// whether exit() has begun, while a thread that leaves says that it has begun and then looks at the count, so each
/// must see the other's first step. Where the system lets a thread that leaves make every thread of the process pass a
/// full fence, the main thread needs only to keep the compiler from reordering; elsewhere it pays for a fence itself.
struct MainThreadUses {
    /// The main thread's own pointer, which the processor keeps at hand.
    const void* thread = nullptr;
    std::atomic<int> count = 0;
    bool isFencedByExit = false;
    /// A handler of the game's that has interrupted a use called exit(), which waits for the use to end: the use may
    /// hold a lock, such as the allocator's, that exit() would wait on for ever. Set by that handler, on this thread.
    std::atomic<bool> isExitOwed = false;
    int owedStatus = 0;
    /// The handler's, which the exit() has as it would have had in the handler.
    sigset_t owedMask{};
};
extern MainThreadUses mainThreadUses;
extern std::atomic<bool> exitHasBegun;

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
[[noreturn]] void leaveAsOwed();

}  // namespace detail

/// Counts a use of Qt under way, from its making to its end, also when the use throws. Counted before the question, so
/// that a thread that begins to leave after it waits for the use.
class UseOfQt {
public:
    UseOfQt() : isOnMainThread_(__builtin_thread_pointer() == detail::mainThreadUses.thread) {
        if (!isOnMainThread_) {
            mayUse_ = detail::beginUseElsewhere();
            return;
        }
        std::atomic<int>& count = detail::mainThreadUses.count;
        count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        detail::fenceOnMainThread();
        mayUse_ = !detail::exitHasBegun.load(std::memory_order_relaxed);
    }
    UseOfQt(const UseOfQt&) = delete;
    UseOfQt& operator=(const UseOfQt&) = delete;
    ~UseOfQt() {
        if (!isOnMainThread_) {
            detail::endUseElsewhere();
            return;
        }
        std::atomic<int>& count = detail::mainThreadUses.count;
        const int left = count.load(std::memory_order_relaxed) - 1;
        count.store(left, std::memory_order_relaxed);
        detail::fenceOnMainThread();
        // A thread that leaves with uses of its own waits for the count to fall to them, not to none.
        if (detail::exitHasBegun.load(std::memory_order_relaxed)) {
            detail::tellThatUsesHaveFallen();
        } else if (left == 0 && detail::mainThreadUses.isExitOwed.load(std::memory_order_relaxed)) {
            detail::leaveAsOwed();
        }
    }

    /// Unless exit() had begun when it was made.
    bool mayUse() const { return mayUse_; }
    bool isOnMainThread() const { return isOnMainThread_; }

private:
    bool isOnMainThread_;
    bool mayUse_;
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
    // Qt calls us again while the use that a handler's exit() waits for is still under way: from an event that it
    // sends, or from an event loop of the game's that it waits in for as long as the game likes. Either way it is out
    // of the allocator, and the exit() waits no longer.
    if (detail::mainThreadUses.isExitOwed.load(std::memory_order_relaxed) && counted.isOnMainThread()) {
        detail::leaveAsOwed();
    }
    use();
    return true;
}

}  // namespace nv::platform
