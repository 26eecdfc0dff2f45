#include "platform/core/own_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <linux/sched.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "platform/core/log.h"
#include "platform/core/withdrawal.h"

namespace nv::platform {
namespace {

/// For the copy of the game to start the program and say so: it waits only for the program's exec.
constexpr int kMostStartingMilliseconds = 10'000;
constexpr std::size_t kStackBytes = 64 * 1024;
constexpr std::size_t kMostDescriptors = 16;
/// The kernel's count of signals, and the bytes of its mask.
constexpr int kSignals = 64;
constexpr long kMaskBytes = 8;

/// What the copy of the game hands back.
struct Started {
    pid_t pid;
    int pidfd;
    int error;
};

/// Everything that the children use, made before they are, since they may only make system calls.
struct Launch {
    const char* program;
    char* const* arguments;
    char* const* environment;
    std::vector<int> descriptors;
    int nothing;
    bool isSubreaper;
    int report;
    void* stackTop;
    /// Set by the program's own process, which shares the copy's memory until it execs.
    int execError;
};

/// The kernel's own layout, which takes no restorer for SIG_DFL.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

void setDefault(int signal) {
    const KernelAction action{.handler = SIG_DFL, .flags = 0, .restorer = nullptr, .mask = 0};
    syscall(SYS_rt_sigaction, signal, &action, nullptr, kMaskBytes);
}

/// The program's own process, on the copy's memory: only system calls, nothing of the C library's state.
[[gnu::no_sanitize_address]] int execProgram(void* argument) {
    auto& launch = *static_cast<Launch*>(argument);
    for (int signal = 1; signal <= kSignals; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            setDefault(signal);
        }
    }
    const unsigned long none = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, kMaskBytes);
    syscall(SYS_setsid);
    // Above the numbers that they land on first, so that none is overwritten before it has moved.
    const auto count = static_cast<int>(launch.descriptors.size());
    std::array<int, kMostDescriptors> moved{};
    for (int index = 0; index < count; ++index) {
        const int descriptor = launch.descriptors[index] >= 0 ? launch.descriptors[index] : launch.nothing;
        moved[index] = static_cast<int>(syscall(SYS_fcntl, descriptor, F_DUPFD_CLOEXEC, count));
    }
    for (int index = 0; index < count; ++index) {
        if (moved[index] < 0 || syscall(SYS_dup3, moved[index], index, 0) < 0) {
            launch.execError = errno;
            _exit(EXIT_FAILURE);
        }
    }
    syscall(SYS_close_range, count, ~0U, 0);
    syscall(SYS_execve, launch.program, launch.arguments, launch.environment);
    launch.execError = errno;
    _exit(EXIT_FAILURE);
}

/// The copy of the game: it shares the game's descriptors, so that the program's pidfd lands there, but nothing else.
void startProgram(Launch& launch) {
    setDefault(SIGCHLD);
    if (launch.isSubreaper) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    Started started{.pid = -1, .pidfd = -1, .error = 0};
    started.pid =
        clone(execProgram, launch.stackTop, CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &launch, &started.pidfd);
    started.error = started.pid < 0 ? errno : launch.execError;
    syscall(SYS_write, launch.report, &started, sizeof started);
    if (launch.isSubreaper) {
        // The game's descriptors must close when the game ends.
        syscall(SYS_close_range, 0, ~0U, CLOSE_RANGE_UNSHARE);
        while (syscall(SYS_wait4, -1, nullptr, __WALL, nullptr) > 0 || errno == EINTR) {
        }
    }
    _exit(EXIT_SUCCESS);
}

/// Waits for the copy of the game to end, which it does as soon as it has said what it did.
void reap(int copy) {
    pollfd ended{.fd = copy, .events = POLLIN, .revents = 0};
    siginfo_t info{};
    if (poll(&ended, 1, kMostStartingMilliseconds) != 1 ||
        waitid(static_cast<idtype_t>(P_PIDFD), copy, &info, WEXITED | WNOHANG | __WCLONE) != 0) {
        log("a process that started a program of ours has not ended: it is left to the system");
    }
    close(copy);
}

/// In a game that is a reaper of orphans, the copy stays until its orphans have ended.
void reapLater(int copy) {
    auto* notifier = new QSocketNotifier(copy, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, copy] {
        notifier->setEnabled(false);
        reap(copy);
        notifier->deleteLater();
    });
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

OwnProcess& OwnProcess::operator=(OwnProcess&& other) noexcept {
    if (this != &other) {
        if (const int old = pidfd_.exchange(other.pidfd_.exchange(-1)); old >= 0) {
            close(old);
        }
    }
    return *this;
}

OwnProcess::~OwnProcess() {
    if (pidfd_ >= 0) {
        close(pidfd_);
    }
}

void OwnProcess::kill() const {
    if (const int pidfd = pidfd_.load(); pidfd >= 0) {
        syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    }
}

OwnProcess startOwnProcess(const OwnProcessPlan& plan) {
    std::string program = plan.program.string();
    std::vector<std::string> words{program};
    words.insert(words.end(), plan.arguments.begin(), plan.arguments.end());
    std::vector<std::string> variables = plan.environment;
    const std::vector<char*> arguments = pointers(words);
    const std::vector<char*> environment = pointers(variables);

    std::vector<int> descriptors(plan.standard.begin(), plan.standard.end());
    // The game's own pidfd, which the program keeps for itself: the game closes it once the program has started.
    const int game = plan.endsWithGame ? static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0)) : -1;
    if (plan.endsWithGame || !plan.others.empty()) {
        descriptors.push_back(game);
    }
    descriptors.insert(descriptors.end(), plan.others.begin(), plan.others.end());
    int report[2] = {-1, -1};
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    int isSubreaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &isSubreaper);
    Started started{.pid = -1, .pidfd = -1, .error = 0};
    int copy = -1;
    if ((plan.endsWithGame && game < 0) || nothing < 0 || stack == MAP_FAILED ||
        descriptors.size() > kMostDescriptors || pipe2(report, O_CLOEXEC) != 0) {
        started.error = errno;
    } else {
        Launch launch{.program = program.c_str(),
                      .arguments = arguments.data(),
                      .environment = environment.data(),
                      .descriptors = descriptors,
                      .nothing = nothing,
                      .isSubreaper = isSubreaper != 0,
                      .report = report[1],
                      .stackTop = static_cast<char*>(stack) + kStackBytes,
                      .execError = 0};
        // Seen by no wait() of the game's without __WCLONE, and no signal tells the game of its end. It runs none of
        // the game's handlers, and the game's mask stays as it is.
        clone_args copying{};
        copying.flags = CLONE_CLEAR_SIGHAND | CLONE_PIDFD | CLONE_FILES;
        copying.pidfd = reinterpret_cast<std::uint64_t>(&copy);
        copying.exit_signal = 0;
        const long pid = syscall(SYS_clone3, &copying, sizeof copying);
        if (pid == 0) {
            startProgram(launch);
        }
        if (pid < 0) {
            started.error = errno;
        } else {
            pollfd said{.fd = report[0], .events = POLLIN, .revents = 0};
            if (poll(&said, 1, kMostStartingMilliseconds) != 1 ||
                read(report[0], &started, sizeof started) != sizeof started) {
                started = {.pid = -1, .pidfd = -1, .error = ETIMEDOUT};
            }
            if (isSubreaper != 0 && QCoreApplication::instance()) {
                reapLater(copy);
            } else {
                reap(copy);
            }
        }
    }
    for (const int descriptor : {game, nothing, report[0], report[1]}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    if (stack != MAP_FAILED) {
        munmap(stack, kStackBytes);
    }
    if (started.error != 0 || started.pid < 0) {
        if (started.pidfd >= 0) {
            close(started.pidfd);
        }
        // The system makes no more tasks for the game.
        if (started.error == EAGAIN) {
            withdraw("a process of ours", EAGAIN);
        }
        errno = started.error;
        return {};
    }
    return OwnProcess(started.pidfd);
}

}  // namespace nv::platform
