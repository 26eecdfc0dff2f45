#include "platform/core/own_process.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <linux/sched.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <new>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/core/withdrawal.h"

// The copy of the game that starts a program, in its states:
//   starting  on the game's memory and descriptors, on a stack of its own, as the program's parent; the program, on
//             the same memory, holds it until its exec. The game's thread waits until the copy has said how the start
//             went, ten seconds at most.
//   left      where the game adopts no orphans: the copy ends as soon as it has said, and the program is the system's
//             reaper's.
//   adopting  where the game adopts orphans, as a reaper of orphans or as the first process of its PID namespace: the
//             copy stays, on the game's memory but with none of its descriptors, as a reaper of orphans itself, so that
//             neither the program nor its orphans ever become the game's. It leaves once none of them is left, or once
//             the game has ended, when they are the system's.
// The game reaps the copy from the run loop once it has ended. The kernel tells nobody of that end, and only a wait()
// with __WCLONE sees the copy. It never runs a program of its own: the kernel would then signal the game of its end.
// The copy and the program make only system calls, on what is theirs alone, since the game's other threads go on
// meanwhile: not even errno.

namespace nv::platform {
namespace {

using Clock = std::chrono::steady_clock;

/// For the copy to say how the start went: it waits only for the program's exec.
constexpr auto kMostStarting = std::chrono::seconds(10);
constexpr std::size_t kLaunchBytes = 4096;
constexpr std::size_t kStackBytes = 64 * 1024;
/// The launch, the program's stack and the copy's.
constexpr std::size_t kMappingBytes = kLaunchBytes + 2 * kStackBytes;
constexpr std::size_t kMostDescriptors = 16;
/// The kernel's count of signals, and the bytes of its mask.
constexpr int kSignals = 64;
constexpr long kMaskBytes = 8;

/// Everything that the copy and the program use, in the copy's own mapping, which goes only once the copy has been
/// reaped. The program's words lie in the game's memory: they are used only while the game waits.
struct Launch {
    const char* program;
    char* const* arguments;
    char* const* environment;
    std::array<int, kMostDescriptors> descriptors;
    int count;
    int nothing;
    /// The game's pidfd, which the copy watches while it adopts, or -1 where it leaves at once.
    int game;
    /// 1 until the copy has said how the start went, which the kernel says too if the copy ends first.
    std::uint32_t isStarting;
    pid_t pid;
    int pidfd;
    int error;
};
static_assert(sizeof(Launch) <= kLaunchBytes);

/// The kernel's own layout, which takes no restorer for SIG_DFL.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

template <typename Value>
[[gnu::always_inline]] inline long word(Value value) {
    if constexpr (std::is_null_pointer_v<Value>) {
        return 0;
    } else if constexpr (std::is_pointer_v<Value>) {
        return reinterpret_cast<long>(value);
    } else {
        return static_cast<long>(value);
    }
}

/// A system call that returns -errno and leaves errno alone: errno is the game's main thread's.
template <typename... Values>
[[gnu::always_inline]] inline long call(long number, Values... values) {
    // A plain array: nothing between the setting of the registers and the call may call a function, which may use them.
    const long words[5] = {word(values)...};
    register long fourth asm("r10") = words[3];
    register long fifth asm("r8") = words[4];
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(words[0]), "S"(words[1]), "d"(words[2]), "r"(fourth), "r"(fifth)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace
}  // namespace nv::platform

#if !defined(__x86_64__)
#error "A process on the game's memory is started through the system calls of x86-64."
#endif

#define NV_TEXT(token) #token
#define NV_NUMBER(token) NV_TEXT(token)

/// clone3, with the child on the stack that the arguments give, where it runs `run(argument)` and ends with what that
/// returns. The C library has no such call, and a child on the caller's memory could not return through its frames.
extern "C" long nvCloneOnStack(clone_args* arguments, std::size_t size, int (*run)(void*), void* argument);

asm(R"(
    .text
    .p2align 4
    .globl nvCloneOnStack
    .hidden nvCloneOnStack
    .type nvCloneOnStack, @function
nvCloneOnStack:
    .cfi_startproc
    endbr64
    mov %rdx, %r8
    mov %rcx, %r9
    mov $)" NV_NUMBER(__NR_clone3) R"(, %eax
    syscall
    test %rax, %rax
    jz 1f
    ret
1:
    .cfi_undefined rip
    xor %ebp, %ebp
    mov %r9, %rdi
    call *%r8
    mov %eax, %edi
    mov $)" NV_NUMBER(__NR_exit) R"(, %eax
    syscall
    ud2
    .cfi_endproc
    .size nvCloneOnStack, .-nvCloneOnStack
)");

namespace nv::platform {
namespace {

/// The program's own process, on the copy's memory until its exec, in the copy's session, signals and mask.
[[gnu::no_sanitize_address]] int execProgram(void* argument) {
    auto& launch = *static_cast<Launch*>(argument);
    call(SYS_setsid);
    // Above the numbers that they land on first, so that none is overwritten before it has moved.
    std::array<long, kMostDescriptors> moved{};
    for (int index = 0; index < launch.count; ++index) {
        const int descriptor = launch.descriptors[index] >= 0 ? launch.descriptors[index] : launch.nothing;
        moved[index] = call(SYS_fcntl, descriptor, F_DUPFD_CLOEXEC, launch.count);
    }
    for (int index = 0; index < launch.count; ++index) {
        const long result = moved[index] < 0 ? moved[index] : call(SYS_dup3, moved[index], index, 0);
        if (result < 0) {
            launch.error = static_cast<int>(-result);
            return EXIT_FAILURE;
        }
    }
    call(SYS_close_range, launch.count, ~0U, 0);
    launch.error = static_cast<int>(-call(SYS_execve, launch.program, launch.arguments, launch.environment));
    return EXIT_FAILURE;
}

/// Reaps whatever has ended among the copy's children; false once it has none.
[[gnu::no_sanitize_address]] bool hasChildren() {
    siginfo_t ended{};
    for (;;) {
        ended.si_pid = 0;
        const long result = call(SYS_waitid, P_ALL, 0, &ended, WEXITED | WNOHANG | __WALL, nullptr);
        if (result == -ECHILD) {
            return false;
        }
        if (result < 0 || ended.si_pid == 0) {
            return true;
        }
    }
}

/// Holds no descriptor of the game's but its pidfd, so that the game's pipes end when the game closes them, and hears
/// of its children's ends on the descriptor that this returns.
[[gnu::no_sanitize_address]] long holdNothingOfTheGames(unsigned game) {
    call(SYS_unshare, CLONE_FILES);
    if (game > 0) {
        call(SYS_close_range, 0, game - 1, 0);
    }
    call(SYS_close_range, game + 1, ~0U, 0);
    const unsigned long children = 1UL << (SIGCHLD - 1);
    call(SYS_rt_sigprocmask, SIG_BLOCK, &children, nullptr, kMaskBytes);
    return call(SYS_signalfd4, -1, &children, kMaskBytes, SFD_NONBLOCK | SFD_CLOEXEC);
}

/// The copy that adopts, until none of its children is left or the game has ended.
[[gnu::no_sanitize_address]] void adopt(int game, int ends) {
    std::array<pollfd, 2> events{
        {{.fd = game, .events = POLLIN, .revents = 0}, {.fd = ends, .events = POLLIN, .revents = 0}}};
    std::array<char, sizeof(signalfd_siginfo)> heard{};
    while (hasChildren()) {
        call(SYS_poll, events.data(), events.size(), -1);
        if (events[0].revents != 0) {
            return;
        }
        while (call(SYS_read, ends, heard.data(), heard.size()) > 0) {
        }
    }
}

/// The copy of the game. Out of the game's group and session first, so that no signal for them ends it, then with every
/// signal as the system sets it, as the program keeps them.
[[gnu::no_sanitize_address]] int startProgram(void* argument) {
    auto& launch = *static_cast<Launch*>(argument);
    call(SYS_setsid);
    const KernelAction action{.handler = SIG_DFL, .flags = 0, .restorer = nullptr, .mask = 0};
    for (int signal = 1; signal <= kSignals; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            call(SYS_rt_sigaction, signal, &action, nullptr, kMaskBytes);
        }
    }
    const unsigned long none = 0;
    call(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, kMaskBytes);
    const bool adopts = launch.game >= 0;
    if (adopts) {
        call(SYS_prctl, PR_SET_CHILD_SUBREAPER, 1);
    }
    clone_args starting{};
    starting.flags = CLONE_VM | CLONE_VFORK | CLONE_PIDFD;
    starting.pidfd = reinterpret_cast<std::uint64_t>(&launch.pidfd);
    starting.exit_signal = SIGCHLD;
    starting.stack = reinterpret_cast<std::uint64_t>(&launch) + kLaunchBytes;
    starting.stack_size = kStackBytes;
    const long pid = nvCloneOnStack(&starting, sizeof starting, execProgram, &launch);
    if (pid < 0) {
        launch.error = static_cast<int>(-pid);
    } else {
        launch.pid = static_cast<pid_t>(pid);
    }
    // One that has not started is reaped here: once the copy has left, it would be the game's.
    if (launch.error != 0 && pid > 0) {
        call(SYS_wait4, pid, nullptr, __WALL, nullptr);
    }
    const int game = launch.game;
    const bool staysAsParent = adopts && launch.error == 0;
    // Before the game goes on, which closes its pidfd.
    const int ends = staysAsParent ? static_cast<int>(holdNothingOfTheGames(static_cast<unsigned>(game))) : -1;
    __atomic_store_n(&launch.isStarting, 0, __ATOMIC_RELEASE);
    call(SYS_futex, &launch.isStarting, FUTEX_WAKE, 1);
    if (staysAsParent) {
        adopt(game, ends);
    }
    return EXIT_SUCCESS;
}

/// Whether the game's orphans' reaper is the game itself, which would make the program and its orphans its children.
bool adoptsOrphans() {
    int isSubreaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &isSubreaper);
    return isSubreaper != 0 || getpid() == 1;
}

/// Whether the copy has said how the start went, or has ended, within the time, whatever signals come meanwhile.
bool hearsFrom(Launch& launch) {
    const Clock::time_point deadline = Clock::now() + kMostStarting;
    while (__atomic_load_n(&launch.isStarting, __ATOMIC_ACQUIRE) != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const timespec patience{.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000),
                                .tv_nsec = static_cast<long>(left.count() % 1'000'000'000)};
        // Not private: the kernel's word at the copy's end is for any process.
        syscall(SYS_futex, &launch.isStarting, FUTEX_WAIT, 1, &patience, nullptr, 0);
    }
    return true;
}

/// The copy has ended: nothing of it is left.
void reapEnded(int copy, void* mapping) {
    siginfo_t info{};
    waitid(static_cast<idtype_t>(P_PIDFD), copy, &info, WEXITED | WNOHANG | __WCLONE);
    close(copy);
    munmap(mapping, kMappingBytes);
}

/// From the run loop once the copy has ended, so that the game's thread never waits for it.
void reapOnceEnded(int copy, void* mapping) {
    auto* notifier = new QSocketNotifier(copy, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, copy, mapping] {
        runTurn([&] {
            notifier->setEnabled(false);
            reapEnded(copy, mapping);
            notifier->deleteLater();
        });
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
    const bool adopts = adoptsOrphans();
    // The game's own pidfd, which the program keeps for itself, and the copy too while it adopts: the game closes it
    // once the program has started.
    const int game = plan.endsWithGame || adopts ? static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0)) : -1;
    if (plan.endsWithGame || !plan.others.empty()) {
        descriptors.push_back(plan.endsWithGame ? game : -1);
    }
    descriptors.insert(descriptors.end(), plan.others.begin(), plan.others.end());
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    void* mapping =
        mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    int error = 0;
    int pidfd = -1;
    if (((plan.endsWithGame || adopts) && game < 0) || nothing < 0 || mapping == MAP_FAILED) {
        error = errno;
    } else if (descriptors.size() > kMostDescriptors || !QCoreApplication::instance()) {
        error = EINVAL;
    }
    if (error != 0 && mapping != MAP_FAILED) {
        munmap(mapping, kMappingBytes);
    }
    if (error == 0) {
        auto& launch = *new (mapping) Launch{.program = program.c_str(),
                                             .arguments = arguments.data(),
                                             .environment = environment.data(),
                                             .descriptors = {},
                                             .count = static_cast<int>(descriptors.size()),
                                             .nothing = nothing,
                                             .game = adopts ? game : -1,
                                             .isStarting = 1,
                                             .pid = -1,
                                             .pidfd = -1,
                                             .error = 0};
        std::ranges::copy(descriptors, launch.descriptors.begin());
        int copy = -1;
        clone_args copying{};
        copying.flags = CLONE_VM | CLONE_FILES | CLONE_CLEAR_SIGHAND | CLONE_PIDFD | CLONE_CHILD_CLEARTID;
        copying.pidfd = reinterpret_cast<std::uint64_t>(&copy);
        copying.child_tid = reinterpret_cast<std::uint64_t>(&launch.isStarting);
        copying.exit_signal = 0;
        copying.stack = reinterpret_cast<std::uint64_t>(mapping) + kLaunchBytes + kStackBytes;
        copying.stack_size = kStackBytes;
        if (const long copied = nvCloneOnStack(&copying, sizeof copying, startProgram, &launch); copied < 0) {
            error = static_cast<int>(-copied);
            munmap(mapping, kMappingBytes);
        } else if (!hearsFrom(launch)) {
            // Its program's exec has hung: it must not start later, unseen.
            if (launch.pidfd >= 0) {
                syscall(SYS_pidfd_send_signal, launch.pidfd, SIGKILL, nullptr, 0);
                close(launch.pidfd);
            }
            error = ETIMEDOUT;
            log("a program of ours has not started within {} s", kMostStarting.count());
            reapOnceEnded(copy, mapping);
        } else {
            // Where the copy was killed before it said, ECHILD.
            error = launch.error != 0 ? launch.error : (launch.pid < 0 ? ECHILD : 0);
            pidfd = launch.pidfd;
            reapOnceEnded(copy, mapping);
        }
    }
    for (const int descriptor : {game, nothing}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    if (error != 0) {
        if (pidfd >= 0) {
            close(pidfd);
        }
        // The system makes no more tasks for the game.
        if (error == EAGAIN) {
            withdraw("a process of ours", EAGAIN);
        }
        errno = error;
        return {};
    }
    return OwnProcess(pidfd);
}

}  // namespace nv::platform
