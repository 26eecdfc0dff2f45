#pragma once

#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/files.h"

/// The programs that the game starts for us, ours and the player's, as the game would see none of them: none is ever
/// the game's child, so its wait() and its handler of SIGCHLD see only its own, and none holds a descriptor of the
/// game's. Each is started, in a session of its own and with every signal as the system sets it, as the C library's
/// posix_spawn() starts a program: by a copy of the game that shares its memory, which the kernel reports to nobody but
/// us. The copy leaves the program to the system's reaper at once; in a game that adopts orphans, as a reaper of
/// orphans or as the first process of its PID namespace, it stays as the parent of the program and its orphans until
/// none is left or the game has ended (own_process.cpp lists its states).
namespace nv::platform {

/// Where a process of ours that ends with the game finds the descriptor that is readable once the game has ended.
inline constexpr int kGameEndDescriptor = 3;
/// Where the first of the plan's other descriptors lands.
inline constexpr int kFirstOtherDescriptor = 4;
/// How Qt begins its warning that the system has not made a thread, whose work it then never does: a process of ours
/// that hears it tells the game and ends.
inline constexpr std::string_view kUnmadeThreadWarning = "QThread::start: Thread creation error";

struct OwnProcessPlan {
    Path program;
    std::vector<std::string> arguments;
    /// As NAME=VALUE.
    std::vector<std::string> environment;
    /// Its standard input, output and error, each a descriptor of ours or -1 for /dev/null.
    std::array<int, 3> standard{-1, -1, -1};
    /// Placed from kFirstOtherDescriptor on, in this order.
    std::vector<int> others;
    /// A process of ours ends with the game; a program of the player's lives on.
    bool endsWithGame = true;
};

/// The pidfd of a process that the game has started through `startOwnProcess`.
class OwnProcess {
public:
    OwnProcess() = default;
    explicit OwnProcess(int pidfd) : pidfd_(pidfd) {}
    OwnProcess(OwnProcess&& other) noexcept : pidfd_(other.pidfd_.exchange(-1)) {}
    OwnProcess& operator=(OwnProcess&& other) noexcept;
    OwnProcess(const OwnProcess&) = delete;
    OwnProcess& operator=(const OwnProcess&) = delete;
    ~OwnProcess();

    explicit operator bool() const { return pidfd_ >= 0; }
    /// Ends it at once, from any thread while this lives. Its pid may belong to another process once it has ended,
    /// since nobody of ours reaps it, but its pidfd names it alone.
    void kill() const;

private:
    std::atomic<int> pidfd_ = -1;
};

/// None where the program could not be started, with errno saying why. Only on the main thread of the application:
/// the copy of the game has only the calling thread, and the game's handlers of signals are never run in it. The
/// thread waits only until the program has started, whatever signals come meanwhile.
OwnProcess startOwnProcess(const OwnProcessPlan& plan);

/// For a process of ours that ends with the game, on a thread of its own, so that it ends even while its main thread is
/// held: `_exit` as soon as the game has ended, or `channel`'s other end has been closed (the game's ends are closed
/// when it starts another program, and a child that it forks keeps nothing of ours alive past the game). Whether it
/// watches: where the system makes no thread for it, the process tells the game so and ends at once.
[[nodiscard]] inline bool leaveWithTheGame(int channel) {
    try {
        std::thread([channel] {
            std::array<pollfd, 2> ends{{{.fd = kGameEndDescriptor, .events = POLLIN, .revents = 0},
                                        {.fd = channel, .events = 0, .revents = 0}}};
            while (poll(ends.data(), ends.size(), -1) < 0) {
            }
            _exit(0);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace nv::platform
