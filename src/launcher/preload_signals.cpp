// The game's signal handlers, its jumps and its leaving, as libnvpreload.so takes them in a game.
//
// The kernel's action for a signal says all. A handler of the game's is set as one of our trampolines, one for each
// slot of an append-only table of (function, takes information) pairs, with the game's own flags and mask and with
// SA_SIGINFO, so that the kernel gives us the signal's information; a query translates the trampoline and the flags
// back to the game's. A one-shot handler that takes no information is set without it, since the kernel keeps the flags
// as it resets the handler. Nothing else is kept for a signal, so neither two threads that set one at once nor a vfork
// child, which shares our memory, can have us and the kernel disagree. `signal`, `sigset` and the C library's other
// ways of setting a handler are made of `sigaction` here as the C library makes them. The faults and SIGABRT, which
// the thread raises on itself as it gives up, are set as they are, and so are handlers beyond the table's 128: their
// handlers run at once, always.
//
// A trampoline decides in a few loads, of its thread's `HeldWork` and of the count that it names, and unless it holds
// it writes nothing to the stack: it jumps to the game's function with the kernel's own arguments, so that the handler
// returns to the kernel's restorer and has its stack as alone.
//
// The states, each in one word:
//   a slot:     free, claimed, ready. A ready slot never changes, for the life of the process.
//   a thread:   plays, or works (its `HeldWork`): code of ours runs on it, or Qt's code that hands an object of ours an
//               event, not the game's code that Qt runs inside ours. Our work is a use of Qt of ours on the main
//               thread, and our stop on the thread that leaves; the platform layer says where each begins and ends.
//   a signal that comes to a thread that works: held. It is queued to the same thread again, with its own information,
//               and blocked there, in the mask that the handler's return puts back; it comes when the work ends, or
//               before Qt hands an event on to the game's code inside it, as the thread unblocks it. The kernel
//               delivers it then with the action, mask and flags then in force: standard signals merged as pending ones
//               merge, real-time ones with their values, in their order, as far as the kernel's queue goes, but for the
//               first held, which comes after those of its number that came while the kernel delivered it to us. One
//               that the kernel cannot queue again runs at once.
//   a one-shot handler (SA_RESETHAND) whose signal is held: reset by the kernel as it delivered the signal, and set
//               again just before the signal comes, unless the game has set the signal's action since. The game's
//               settings of an action and that one take the signal's lock in turn, each across one system call with
//               every signal blocked.
// exit() and the return from main() are the platform layer's to tell apart (`LeavingHooks::Leaving`):
//   - not ours: a vfork child, or a game whose platform layer has not come: the C library's exit().
//   - the first: our stop, then the C library's exit(status).
//   - on the thread that leaves, after that: the C library's exit() at once, as a handler's exit() inside exit() alone.
//   - on another thread, while our stop runs or after it: it waits for the first to end the process, ten seconds at
//     most, then goes on to the C library's exit(); the two never run the game's exit handlers side by side unless the
//     first has hung in them that long.
// A fork() child plays, with no one-shot handler to set again.

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <utility>

#include "launcher/preload.h"

namespace nv::preload {
namespace {

using Informed = void (*)(int, siginfo_t*, void*);
using Plain = void (*)(int);
using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
using SetHandler = sighandler_t (*)(int, sighandler_t);
using Interrupt = int (*)(int, int);
using Jump = void (*)(__jmp_buf_tag*, int);
using Exit = void (*)(int);
using GameMain = int (*)(int, char**, char**);

Exit realExit = nullptr;
Sigaction realSigaction = nullptr;
SetHandler realSignal = nullptr;
SetHandler realSysvSignal = nullptr;
SetHandler realSigset = nullptr;
Interrupt realSiginterrupt = nullptr;
Jump realLongjmp = nullptr;
Jump realUnderscoreLongjmp = nullptr;
Jump realSiglongjmp = nullptr;
Jump realLongjmpChecked = nullptr;

/// The process whose signals and leaving these are: a vfork child, which runs in our memory, has another.
pid_t ourProcess = 0;

pid_t threadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

bool isOurProcess() {
    return __atomic_load_n(&ourProcess, __ATOMIC_RELAXED) == getpid();
}

/// The signals of the kernel's mask, one bit each, from 1 on.
constexpr int kSignals = 64;

unsigned long long bitOf(int number) {
    return 1ULL << (number - 1);
}

// ---- Slots and trampolines ----

struct Slot {
    void* function;
    bool takesInformation;
    /// Set with SA_SIGINFO: all but a one-shot handler that takes none, whose flags the kernel keeps as it resets it,
    /// where a query must find them as the game set them.
    bool isInformed;
    bool isReady;
};

/// Far more distinct handlers than a game sets, each a trampoline and its relocation.
constexpr int kMostSlots = 128;
Slot slots[kMostSlots];
int slotsClaimed = 0;

/// The calling thread's, which the platform layer sets as our work begins and ends on it.
[[gnu::tls_model("initial-exec")]] thread_local HeldWork work{};

void holdOrRun(int number, siginfo_t* information, void* context, int index);

template <int Index>
void trampoline(int number, siginfo_t* information, void* context) {
    if (holds(work)) [[unlikely]] {
        return holdOrRun(number, information, context, Index);
    }
    const Slot& slot = slots[Index];
    if (slot.takesInformation) {
        return reinterpret_cast<Informed>(slot.function)(number, information, context);
    }
    return reinterpret_cast<Plain>(slot.function)(number);
}

struct Trampolines {
    Informed at[kMostSlots];
};

template <int... Index>
constexpr Trampolines makeTrampolines(std::integer_sequence<int, Index...> /*indices*/) {
    return {{&trampoline<Index>...}};
}

constexpr Trampolines kTrampolines = makeTrampolines(std::make_integer_sequence<int, kMostSlots>());

/// The slot whose trampoline this is, or -1.
int slotOf(const void* handler) {
    const int claimed = __atomic_load_n(&slotsClaimed, __ATOMIC_ACQUIRE);
    for (int index = 0; index < claimed && index < kMostSlots; ++index) {
        if (reinterpret_cast<const void*>(kTrampolines.at[index]) == handler) {
            return index;
        }
    }
    return -1;
}

/// Lock-free, since a handler may set a handler. Two threads that claim equal ones at once may claim two slots.
int slotFor(void* function, bool takesInformation, bool isInformed) {
    int claimed = __atomic_load_n(&slotsClaimed, __ATOMIC_ACQUIRE);
    for (int index = 0; index < claimed && index < kMostSlots; ++index) {
        const Slot& known = slots[index];
        if (__atomic_load_n(&known.isReady, __ATOMIC_ACQUIRE) && known.function == function &&
            known.takesInformation == takesInformation && known.isInformed == isInformed) {
            return index;
        }
    }
    while (claimed < kMostSlots) {
        if (__atomic_compare_exchange_n(&slotsClaimed, &claimed, claimed + 1, true, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            Slot& slot = slots[claimed];
            slot.function = function;
            slot.takesInformation = takesInformation;
            slot.isInformed = isInformed;
            __atomic_store_n(&slot.isReady, true, __ATOMIC_RELEASE);
            return claimed;
        }
    }
    return -1;
}

/// The faults stay the game's alone, and so does SIGABRT.
bool isTaken(int number) {
    for (const int fault : kFaultSignals) {
        if (number == fault) {
            return false;
        }
    }
    return number != SIGABRT && number > 0 && number <= kSignals && isGame();
}

/// Neither the default nor ignoring nor holding.
bool isFunction(sighandler_t handler) {
    return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR && handler != SIG_HOLD;
}

/// The game's function and flags in place of its trampoline and ours.
void asTheGameSetIt(struct sigaction& action) {
    const int slot = slotOf(reinterpret_cast<const void*>(action.sa_handler));
    if (slot >= 0) {
        action.sa_handler = reinterpret_cast<sighandler_t>(slots[slot].function);
        if (!slots[slot].takesInformation) {
            action.sa_flags &= ~SA_SIGINFO;
        }
    }
}

// ---- The actions ----

struct ActionState {
    /// The thread that sets the action now, or 0.
    pid_t setter;
    /// Counts the settings.
    unsigned generation;
    /// The slot, plus one, of a one-shot handler that the kernel has reset as it delivered a signal that is held.
    int resetSlot;
    unsigned generationAtReset;
};

ActionState actions[kSignals + 1];

/// The setter never waits for more than one system call, but a busy machine may leave it without a processor a while.
constexpr long kMostNanosecondsForGame = 1'000'000'000;
/// Ours waits no more than this, and tries again at its next chance.
constexpr long kMostNanosecondsForOurs = 1'000'000;

long nanosecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    constexpr long kPerSecond = 1'000'000'000;
    return (now.tv_sec - start.tv_sec) * kPerSecond + (now.tv_nsec - start.tv_nsec);
}

/// Every signal blocked meanwhile, so that no handler comes between; false, and nothing blocked, if another thread
/// keeps the lock for longer than the patience.
class ActionLock {
public:
    ActionLock(int number, long patience) : state_(actions[number]) {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before_);
        const pid_t self = threadId();
        timespec start{};
        for (bool hasStarted = false;; sched_yield()) {
            pid_t none = 0;
            if (__atomic_compare_exchange_n(&state_.setter, &none, self, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
                isLocked_ = true;
                return;
            }
            if (!hasStarted) {
                clock_gettime(CLOCK_MONOTONIC, &start);
                hasStarted = true;
            } else if (nanosecondsSince(start) >= patience) {
                return;
            }
        }
    }
    ActionLock(const ActionLock&) = delete;
    ActionLock& operator=(const ActionLock&) = delete;
    ~ActionLock() {
        if (isLocked_) {
            __atomic_store_n(&state_.setter, 0, __ATOMIC_RELEASE);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

    bool isLocked() const { return isLocked_; }

private:
    ActionState& state_;
    sigset_t before_{};
    bool isLocked_ = false;
};

/// A setting of the game's. Past the patience it goes on alone, as it would without us.
int setAction(int number, const struct sigaction* action, struct sigaction* previous) {
    const ActionLock lock(number, kMostNanosecondsForGame);
    __atomic_add_fetch(&actions[number].generation, 1, __ATOMIC_ACQ_REL);
    return real(realSigaction, "sigaction")(number, action, previous);
}

/// The kernel's own layouts, which take little of a handler's stack.
struct KernelAction {
    void* handler;
    unsigned long flags;
    void* restorer;
    unsigned long mask;
};
constexpr long kMaskBytes = sizeof(unsigned long);

/// In the handler of a signal that is held: notes it if the kernel has just reset its one-shot handler.
void noteIfReset(int number, int slot) {
    ActionState& state = actions[number];
    const unsigned generation = __atomic_load_n(&state.generation, __ATOMIC_ACQUIRE);
    KernelAction now{};
    if (syscall(SYS_rt_sigaction, number, nullptr, &now, kMaskBytes) == 0 && now.handler == nullptr &&
        (now.flags & SA_RESETHAND) != 0) {
        state.generationAtReset = generation;
        __atomic_store_n(&state.resetSlot, slot + 1, __ATOMIC_RELEASE);
    }
}

/// Just before a held signal comes: the one-shot handler that the kernel reset is set again, so that the signal runs
/// it once, as alone, unless the game has set the action since. False where the lock was not to be had.
bool setResetHandlerAgain(int number, bool mayWait) {
    ActionState& state = actions[number];
    const int slot = __atomic_load_n(&state.resetSlot, __ATOMIC_ACQUIRE) - 1;
    if (slot < 0) {
        return true;
    }
    const ActionLock lock(number, mayWait ? kMostNanosecondsForOurs : 0);
    if (!lock.isLocked()) {
        return false;
    }
    const Sigaction change = real(realSigaction, "sigaction");
    struct sigaction now {};
    if (__atomic_load_n(&state.generation, __ATOMIC_ACQUIRE) == state.generationAtReset &&
        change(number, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
        now.sa_sigaction = kTrampolines.at[slot];
        change(number, &now, nullptr);
        __atomic_add_fetch(&state.generation, 1, __ATOMIC_ACQ_REL);
    }
    __atomic_store_n(&state.resetSlot, 0, __ATOMIC_RELEASE);
    return true;
}

// ---- Holding ----

/// Leaves the signal pending for this thread, blocked until its work ends. False where the kernel cannot queue it
/// again, with its queue of real-time signals full, or where this is not our process.
bool queueAgain(int number, const siginfo_t* information, pid_t thread) {
    return (information ? syscall(SYS_rt_tgsigqueueinfo, getpid(), thread, number, information)
                        : syscall(SYS_tgkill, getpid(), thread, number)) == 0;
}

bool hold(int number, const siginfo_t* information, ucontext_t* context, int slot) {
    if (!isOurProcess()) {
        return false;
    }
    const int error = errno;
    // First, so that a handler with SA_NODEFER does not take it again at once.
    const unsigned long only = bitOf(number);
    unsigned long before = 0;
    syscall(SYS_rt_sigprocmask, SIG_BLOCK, &only, &before, kMaskBytes);
    noteIfReset(number, slot);
    const bool isQueued = queueAgain(number, information, threadId());
    if (isQueued) {
        sigaddset(&context->uc_sigmask, number);
        __atomic_fetch_or(&work.pending, bitOf(number), __ATOMIC_RELAXED);
    } else {
        // It runs now, once, as the kernel has delivered it.
        __atomic_store_n(&actions[number].resetSlot, 0, __ATOMIC_RELEASE);
        syscall(SYS_rt_sigprocmask, SIG_SETMASK, &before, nullptr, kMaskBytes);
    }
    errno = error;
    return isQueued;
}

/// The tail calls leave no frame of ours under the handler's (the library is built so that they are always made).
[[gnu::noinline]] void holdOrRun(int number, siginfo_t* information, void* context, int index) {
    const Slot& slot = slots[index];
    // A handler set without SA_SIGINFO has the interrupted context all the same only here.
#if defined(__x86_64__)
    constexpr bool kHasContextAlways = true;
#else
    constexpr bool kHasContextAlways = false;
#endif
    if ((slot.isInformed || kHasContextAlways) &&
        hold(number, slot.isInformed ? information : nullptr, static_cast<ucontext_t*>(context), index)) {
        return;
    }
    if (slot.takesInformation) {
        return reinterpret_cast<Informed>(slot.function)(number, information, context);
    }
    return reinterpret_cast<Plain>(slot.function)(number);
}

// ---- The C library's other ways of setting a handler ----

/// The signals that siginterrupt() has said should interrupt system calls, which signal() then sets without
/// SA_RESTART.
unsigned long long interrupting = 0;

sighandler_t setAs(int number, sighandler_t handler, int flags, bool masksItself) {
    if (handler == SIG_ERR) {
        errno = EINVAL;
        return SIG_ERR;
    }
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    if (masksItself) {
        sigaddset(&action.sa_mask, number);
    }
    return sigaction(number, &action, &previous) == 0 ? previous.sa_handler : SIG_ERR;
}

// ---- Jumps ----

/// Where the jump takes the stack, or null where the buffer's layout is not known.
const void* jumpTarget(const __jmp_buf_tag* buffer) {
#if defined(__x86_64__)
    // The C library keeps the stack pointer seventh, mangled with the thread's pointer guard: xor, then rotated left.
    constexpr int kStackPointer = 6;
    constexpr int kPointerGuard = 0x30;
    constexpr int kRotation = 0x11;
    const auto mangled = static_cast<std::uintptr_t>(buffer->__jmpbuf[kStackPointer]);
    const std::uintptr_t guard =
        *reinterpret_cast<const std::uintptr_t*>(static_cast<const char*>(__builtin_thread_pointer()) + kPointerGuard);
    return reinterpret_cast<const void*>(((mangled >> kRotation) | (mangled << (64 - kRotation))) ^ guard);
#else
    (void)buffer;
    return nullptr;
#endif
}

/// Says where the jump goes, then makes it with the C library's own.
[[noreturn]] void jumpThroughOurs(Jump& found, const char* name, __jmp_buf_tag* buffer, int value) {
    const void* target = jumpTarget(buffer);
    if (target) {
        forgetMarksBelow(target);
    }
    const LeavingHooks* hooks = leavingHooks();
    if (hooks && isOurProcess()) {
        hooks->jumpsTo(target);
    }
    real(found, name)(buffer, value);
    __builtin_unreachable();
}

// ---- Leaving ----

/// Long enough for our stop, whose every wait is bounded, and for the game's own exit handlers.
constexpr int kMostSecondsForLeaver = 10;

/// The first exit() ends the process meanwhile.
void waitForLeaver() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const time_t deadline = now.tv_sec + kMostSecondsForLeaver;
    const timespec pause{.tv_sec = 0, .tv_nsec = 10'000'000};
    while (now.tv_sec < deadline) {
        nanosleep(&pause, nullptr);
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
}

void leave() {
    const LeavingHooks* hooks = leavingHooks();
    if (hooks && isOurProcess() && hooks->leave() == LeavingHooks::Leaving::Elsewhere) {
        waitForLeaver();
    }
}

GameMain gameMain = nullptr;

/// The C library calls exit() itself once main() returns, where no program can take it.
int mainThenLeave(int argc, char** argv, char** environment) {
    const int status = gameMain(argc, argv, environment);
    leave();
    return status;
}

/// A child of fork() has only the thread that forked, none of the parent's pending signals, and no setter.
void beginAnew() {
    __atomic_store_n(&ourProcess, getpid(), __ATOMIC_RELAXED);
    for (ActionState& state : actions) {
        __atomic_store_n(&state.setter, 0, __ATOMIC_RELAXED);
        __atomic_store_n(&state.resetSlot, 0, __ATOMIC_RELAXED);
    }
}

}  // namespace

const HeldWork& heldWork() {
    return work;
}

void takeSignalsAndLeaving() {
    __atomic_store_n(&ourProcess, getpid(), __ATOMIC_RELAXED);
    pthread_atfork(nullptr, nullptr, &beginAnew);
    real(realExit, "exit");
    real(realSigaction, "sigaction");
    real(realSignal, "signal");
    real(realSysvSignal, "__sysv_signal");
    real(realSigset, "sigset");
    real(realSiginterrupt, "siginterrupt");
    real(realLongjmp, "longjmp");
    real(realUnderscoreLongjmp, "_longjmp");
    real(realSiglongjmp, "siglongjmp");
    real(realLongjmpChecked, "__longjmp_chk");
}

}  // namespace nv::preload

using nv::preload::real;

extern "C" {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, which a fortified program calls.
[[noreturn]] void __longjmp_chk(__jmp_buf_tag* buffer, int value);

[[gnu::visibility("default")]] nv::HeldWork* nv_held_work() {
    return &nv::preload::work;
}

/// The thread no longer holds: the signals that it has held come now, as the kernel delivers them. Each one-shot
/// handler that the kernel has reset is set again first; one whose lock is not to be had stays held, for the next
/// release.
[[gnu::visibility("default")]] void nv_release_held(bool mayWait) {
    using namespace nv::preload;
    const unsigned long long pending = __atomic_exchange_n(&work.pending, 0ULL, __ATOMIC_RELAXED);
    if (pending == 0) {
        return;
    }
    const int error = errno;
    sigset_t coming;
    sigemptyset(&coming);
    unsigned long long kept = 0;
    for (int number = 1; number <= kSignals; ++number) {
        if ((pending & bitOf(number)) == 0) {
            continue;
        }
        if (setResetHandlerAgain(number, mayWait)) {
            sigaddset(&coming, number);
        } else {
            kept |= bitOf(number);
        }
    }
    __atomic_fetch_or(&work.pending, kept, __ATOMIC_RELAXED);
    pthread_sigmask(SIG_UNBLOCK, &coming, nullptr);
    errno = error;
}

[[gnu::visibility("default")]] void exit(int status) noexcept {
    using namespace nv::preload;
    const Exit leaveNow = real(realExit, "exit");
    if (isGame()) {
        leave();
    }
    leaveNow(status);
    __builtin_unreachable();
}

[[gnu::visibility("default")]] int sigaction(int number, const struct sigaction* action,
                                             struct sigaction* previous) noexcept {
    using namespace nv::preload;
    const Sigaction set = real(realSigaction, "sigaction");
    if (!isTaken(number)) {
        return set(number, action, previous);
    }
    if (!action) {
        const int result = set(number, nullptr, previous);
        if (result == 0 && previous) {
            asTheGameSetIt(*previous);
        }
        return result;
    }
    struct sigaction ours = *action;
    const bool takesInformation = (action->sa_flags & SA_SIGINFO) != 0;
    const bool isInformed = takesInformation || (action->sa_flags & SA_RESETHAND) == 0;
    const int slot = isFunction(action->sa_handler)
                         ? slotFor(reinterpret_cast<void*>(action->sa_handler), takesInformation, isInformed)
                         : -1;
    if (slot >= 0) {
        ours.sa_sigaction = kTrampolines.at[slot];
        ours.sa_flags |= isInformed ? SA_SIGINFO : 0;
    }
    const int result = setAction(number, &ours, previous);
    if (result == 0 && previous) {
        asTheGameSetIt(*previous);
    }
    return result;
}

// As the C library makes them of sigaction(), so that each trampoline has the signal's information.
[[gnu::visibility("default")]] sighandler_t signal(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    if (!isTaken(number)) {
        return real(realSignal, "signal")(number, handler);
    }
    const bool interrupts = (__atomic_load_n(&interrupting, __ATOMIC_RELAXED) & bitOf(number)) != 0;
    return setAs(number, handler, interrupts ? 0 : SA_RESTART, true);
}

[[gnu::visibility("default")]] sighandler_t __sysv_signal(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    if (!isTaken(number)) {
        return real(realSysvSignal, "__sysv_signal")(number, handler);
    }
    return setAs(number, handler, SA_RESETHAND | SA_NODEFER | SA_INTERRUPT, false);
}

// The C library's other names of the same functions.
[[gnu::visibility("default"), gnu::alias("signal")]] sighandler_t bsd_signal(int number, sighandler_t handler) noexcept;
[[gnu::visibility("default"), gnu::alias("__sysv_signal")]] sighandler_t sysv_signal(int number,
                                                                                     sighandler_t handler) noexcept;

[[gnu::visibility("default")]] int siginterrupt(int number, int interrupts) noexcept {
    using namespace nv::preload;
    if (!isTaken(number)) {
        return real(realSiginterrupt, "siginterrupt")(number, interrupts);
    }
    struct sigaction action {};
    if (sigaction(number, nullptr, &action) != 0) {
        return -1;
    }
    if (interrupts != 0) {
        __atomic_fetch_or(&interrupting, bitOf(number), __ATOMIC_RELAXED);
        action.sa_flags &= ~SA_RESTART;
    } else {
        __atomic_fetch_and(&interrupting, ~bitOf(number), __ATOMIC_RELAXED);
        action.sa_flags |= SA_RESTART;
    }
    return sigaction(number, &action, nullptr);
}

[[gnu::visibility("default")]] sighandler_t sigset(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    if (!isTaken(number)) {
        return real(realSigset, "sigset")(number, handler);
    }
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigset_t before;
    struct sigaction previous {};
    if (handler == SIG_HOLD) {
        if (sigprocmask(SIG_BLOCK, &only, &before) != 0) {
            return SIG_ERR;
        }
        if (sigismember(&before, number) == 1) {
            return SIG_HOLD;
        }
        return sigaction(number, nullptr, &previous) == 0 ? previous.sa_handler : SIG_ERR;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (sigaction(number, &action, &previous) != 0 || sigprocmask(SIG_UNBLOCK, &only, &before) != 0) {
        return SIG_ERR;
    }
    return sigismember(&before, number) == 1 ? SIG_HOLD : previous.sa_handler;
}

// A jump of the game's out of a handler, or out of code that Qt runs inside ours, ends what of ours it leaves behind.
[[gnu::visibility("default")]] void longjmp(jmp_buf buffer, int value) noexcept {
    nv::preload::jumpThroughOurs(nv::preload::realLongjmp, "longjmp", buffer, value);
}

[[gnu::visibility("default")]] void _longjmp(jmp_buf buffer, int value) noexcept {
    nv::preload::jumpThroughOurs(nv::preload::realUnderscoreLongjmp, "_longjmp", buffer, value);
}

[[gnu::visibility("default")]] void siglongjmp(sigjmp_buf buffer, int value) noexcept {
    nv::preload::jumpThroughOurs(nv::preload::realSiglongjmp, "siglongjmp", buffer, value);
}

[[gnu::visibility("default")]] void __longjmp_chk(__jmp_buf_tag* buffer, int value) {
    nv::preload::jumpThroughOurs(nv::preload::realLongjmpChecked, "__longjmp_chk", buffer, value);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, which the program's start calls.
[[gnu::visibility("default")]] int __libc_start_main(nv::preload::GameMain main, int argc, char** argv, void (*init)(),
                                                     void (*fini)(), void (*loaderFini)(), void* stackEnd) {
    using namespace nv::preload;
    using Start = int (*)(GameMain, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    if (isGame()) {
        gameMain = main;
        main = &mainThenLeave;
    }
    return start(main, argc, argv, init, fini, loaderFini, stackEnd);
}

}  // extern "C"
