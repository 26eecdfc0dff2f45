#pragma once

#include <signal.h>

#include <thread>
#include <utility>

namespace nv::platform {

/// The signals that come from outside the thread, such as SIGTERM or SIGINT, are the game's. The kernel hands a
/// process's signal to any of its threads that does not block it, and a handler of the game's that runs on a thread of
/// ours, one that calls exit() say, would leave from where we cannot stop. While one of these lives, the calling thread
/// blocks them, and every thread that it starts meanwhile, ours or one that Qt starts for us, blocks them for good.
/// Those that the thread's own fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) stay open. As it ends,
/// it unblocks only those that it has blocked itself: code of the game's that Qt runs meanwhile may change the mask.
class GameSignalsBlocked {
public:
    GameSignalsBlocked();
    GameSignalsBlocked(const GameSignalsBlocked&) = delete;
    GameSignalsBlocked& operator=(const GameSignalsBlocked&) = delete;
    ~GameSignalsBlocked();

private:
    sigset_t blocked_;
};

/// A thread of ours, which leaves the game's signals to the game's own threads.
template <typename Work>
std::thread startThread(Work&& work) {
    const GameSignalsBlocked blocked;
    return std::thread(std::forward<Work>(work));
}

}  // namespace nv::platform
