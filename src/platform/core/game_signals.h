#pragma once

#include <signal.h>

#include <thread>
#include <utility>

#include "libraries.h"

namespace nv::platform {

/// The signals that come from outside the thread, such as SIGTERM or SIGINT, are the game's. The kernel hands a
/// process's signal to any of its threads that does not block it, and a handler of the game's that runs on a thread of
/// ours, one that calls exit() say, would leave from where we cannot stop. While one of these lives, every thread that
/// the calling thread starts, ours or one that Qt starts for us, blocks them for good from its first instruction on;
/// those that the thread's own fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) stay open.
///
/// In a game the loader makes those threads so, and the calling thread's own mask stays as the game has it: code of the
/// game's that Qt runs meanwhile may change it, and a thread that that code starts, in an event that Qt hands on, is
/// the game's and is made as the game makes it. In a program that links the platform layer itself, which is ours alone,
/// the calling thread blocks them meanwhile, and then unblocks only those that it has blocked itself.
class OurThreadsBlockGameSignals {
public:
    OurThreadsBlockGameSignals();
    OurThreadsBlockGameSignals(const OurThreadsBlockGameSignals&) = delete;
    OurThreadsBlockGameSignals& operator=(const OurThreadsBlockGameSignals&) = delete;
    ~OurThreadsBlockGameSignals();

private:
    OurThreadStarts starts_{};
    /// Without the loader.
    sigset_t blocked_{};
};

/// A thread of ours, which leaves the game's signals to the game's own threads.
template <typename Work>
std::thread startThread(Work&& work) {
    const OurThreadsBlockGameSignals blocking;
    return std::thread(std::forward<Work>(work));
}

}  // namespace nv::platform
