#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace nv::platform {

/// The signals that come from outside the thread, such as SIGTERM or SIGINT, are the game's. The kernel hands a
/// process's signal to any of its threads that does not block it, and a handler of the game's that runs on a thread of
/// ours, one that calls exit() say, would leave from where we cannot stop. While one of these lives, the calling thread
/// blocks them, and every thread that it starts meanwhile, ours or one that Qt starts for us, blocks them for good.
/// Those that the thread's own fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) stay open.
class GameSignalsBlocked {
public:
    GameSignalsBlocked();
    GameSignalsBlocked(const GameSignalsBlocked&) = delete;
    GameSignalsBlocked& operator=(const GameSignalsBlocked&) = delete;
    ~GameSignalsBlocked();

private:
    sigset_t previous_;
};

/// Has the start-up end that long from the first call of this.
void endStartUpIn(std::chrono::milliseconds time);

namespace detail {

extern std::atomic<bool> hasStartedUp;
bool isStillStartingUp();

}  // namespace detail

/// Whether our start-up is under way: it takes many allocations on the game's main thread, where a handler of the
/// game's that calls exit() while the allocator holds its lock would wait on it for ever. Our turns hold the game's
/// signals until then, and later ones, as light as the game's own, cost no more than a look at this.
inline bool isStartingUp() {
    return !detail::hasStartedUp.load(std::memory_order_relaxed) && detail::isStillStartingUp();
}

/// A thread of ours, which leaves the game's signals to the game's own threads.
template <typename Work>
std::thread startThread(Work&& work) {
    const GameSignalsBlocked blocked;
    return std::thread(std::forward<Work>(work));
}

}  // namespace nv::platform
