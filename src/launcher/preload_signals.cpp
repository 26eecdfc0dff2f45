// The game's signal handlers, its jumps and its leaving, as libnvpreload.so takes them in a game.
//
// The kernel's action for a signal says all. A handler of the game's is set as one of our trampolines, one for each
// slot of an append-only table of (function, takes information) pairs, with the game's own flags and mask; a query
// translates the trampoline back. Nothing else is kept for a signal, so neither two threads that set one at once nor a
// vfork child, which shares our memory, can have us and the kernel disagree. A trampoline decides, then jumps to the
// game's function with the kernel's own arguments and leaves no frame of its own: the handler returns to the kernel's
// restorer, and has the whole alternate stack.
//
// While our work runs, a handler that would interrupt it is held: the trampoline notes the signal, with its information
// when the handler takes it, and returns at once. Once the work is done the signal is sent again to the same thread,
// and the kernel delivers it as if it had just come, with the action then in force. Our work is
//   W1, a use of Qt of ours on the main thread, as the platform layer says: held until the outermost use ends, or
//       until Qt calls us again while an outer one waits in Qt, where the held handlers run unheld until they return
//       or jump out;
//   W2, our stop, from the first exit() or the return from main() until it is done, on every thread.
//
// Its states, each in one word:
//   a slot:          free, claimed, ready; a ready slot never changes, for the life of the process.
//   a held signal:   free, filling, ready, sending, free again. Each that comes is held on its own, a standard one
//                    too, since alone its handler would have run each time; as many as there are places.
//   the process:     playing, stopping (W2), left.
// exit() has these cases:
//   - not a game, or a vfork child: the C library's exit().
//   - the first exit(), or the return from main(): stopping, our stop, left, the held signals sent again, then the C
//     library's exit(status).
//   - on the thread that leaves, after that: the C library's exit() at once, as a handler's exit() inside exit() alone.
//   - on another thread, while stopping or once left: it waits for the first to end the process, ten seconds at most,
//     then the C library's exit(). Its handler, if it runs in one, has interrupted only the game's own code, and the
//     two exits never run the C library's exit handlers side by side, where they would destroy the same objects.
// A fork() child begins playing again, with nothing held.

#include <errno.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "launcher/preload.h"

namespace nv::preload {
namespace {

using Informed = void (*)(int, siginfo_t*, void*);
using Plain = void (*)(int);
using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
using SetHandler = sighandler_t (*)(int, sighandler_t);
using Jump = void (*)(__jmp_buf_tag*, int);
using Exit = void (*)(int);
using GameMain = int (*)(int, char**, char**);

Exit realExit = nullptr;
Sigaction realSigaction = nullptr;
SetHandler realSignal = nullptr;
SetHandler realSysvSignal = nullptr;
SetHandler realSigset = nullptr;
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

// ---- Slots and trampolines ----

struct Slot {
    void* function;
    bool takesInformation;
    bool isReady;
};

/// Far more distinct handlers than a game sets, each a trampoline and its relocation. Beyond them, the game's function
/// is set as it is, and runs unheld.
constexpr int kMostSlots = 128;
Slot slots[kMostSlots];
int slotsClaimed = 0;

// ---- The process ----

enum Stage : int { kPlaying, kStopping, kLeft };

int stage = kPlaying;
/// The thread whose exit() or return from main() began our stop.
pid_t leaver = 0;

// ---- Held signals ----

enum HeldState : int { kFree, kFilling, kReady, kSending };

struct Held {
    int state;
    pid_t thread;
    int number;
    bool isInformed;
    siginfo_t information;
};

/// More than come in a frame, which is as long as our work holds them; one beyond them is lost, as one beyond the
/// kernel's limit of queued signals is.
constexpr int kMostHeld = 64;
Held held[kMostHeld];

bool isHeldHere() {
    if (__atomic_load_n(&stage, __ATOMIC_ACQUIRE) == kStopping) {
        return isOurProcess();
    }
    const LeavingHooks* hooks = leavingHooks();
    return hooks && isOurProcess() && hooks->holdsSignal();
}

void hold(int slot, int number, const siginfo_t* information);

/// Decides, then jumps to the game's function: the tail calls leave no frame of ours under the handler's (the
/// library is built so that they are always made).
[[gnu::noinline]] void runOrHold(int number, siginfo_t* information, void* context, int index) {
    if (isHeldHere()) [[unlikely]] {
        hold(index, number, information);
        return;
    }
    const Slot& slot = slots[index];
    if (slot.takesInformation) {
        return reinterpret_cast<Informed>(slot.function)(number, information, context);
    }
    return reinterpret_cast<Plain>(slot.function)(number);
}

template <int Index>
void trampoline(int number, siginfo_t* information, void* context) {
    return runOrHold(number, information, context, Index);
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

/// Lock-free, since a handler may set a handler. Two threads that claim equal pairs at once may claim two slots.
int slotFor(void* function, bool takesInformation) {
    int claimed = __atomic_load_n(&slotsClaimed, __ATOMIC_ACQUIRE);
    for (int index = 0; index < claimed && index < kMostSlots; ++index) {
        const Slot& known = slots[index];
        if (__atomic_load_n(&known.isReady, __ATOMIC_ACQUIRE) && known.function == function &&
            known.takesInformation == takesInformation) {
            return index;
        }
    }
    while (claimed < kMostSlots) {
        if (__atomic_compare_exchange_n(&slotsClaimed, &claimed, claimed + 1, true, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            Slot& slot = slots[claimed];
            slot.function = function;
            slot.takesInformation = takesInformation;
            __atomic_store_n(&slot.isReady, true, __ATOMIC_RELEASE);
            return claimed;
        }
    }
    return -1;
}

/// The faults stay the game's alone, and so does SIGABRT, which the thread raises on itself as it gives up.
bool isTaken(int number) {
    for (const int fault : kFaultSignals) {
        if (number == fault) {
            return false;
        }
    }
    return number != SIGABRT && number > 0 && number < NSIG && isGame();
}

/// Neither the default nor ignoring nor holding.
bool isFunction(sighandler_t handler) {
    return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR && handler != SIG_HOLD;
}

/// The game's function in place of its trampoline.
sighandler_t asGame(sighandler_t handler) {
    const int slot = slotOf(reinterpret_cast<const void*>(handler));
    return slot < 0 ? handler : reinterpret_cast<sighandler_t>(slots[slot].function);
}

/// For the functions that set a plain handler in the C library's own way, in one call.
sighandler_t setThroughOurs(SetHandler set, int number, sighandler_t handler) {
    if (!isTaken(number)) {
        return set(number, handler);
    }
    const int slot = isFunction(handler) ? slotFor(reinterpret_cast<void*>(handler), false) : -1;
    return asGame(set(
        number, slot >= 0 ? reinterpret_cast<sighandler_t>(reinterpret_cast<void*>(kTrampolines.at[slot])) : handler));
}

// ---- Holding ----

/// The kernel has reset a handler with SA_RESETHAND as it delivered the signal that we hold: the signal sent again must
/// run the handler once, as alone, not the default.
void putBackOnceReset(int slot, int number) {
    const Sigaction change = real(realSigaction, "sigaction");
    struct sigaction now {};
    if (change(number, nullptr, &now) == 0 && now.sa_handler == SIG_DFL && (now.sa_flags & SA_RESETHAND) != 0) {
        now.sa_sigaction = kTrampolines.at[slot];
        change(number, &now, nullptr);
    }
}

[[gnu::noinline]] void hold(int slot, int number, const siginfo_t* information) {
    const int error = errno;
    const pid_t thread = threadId();
    putBackOnceReset(slot, number);
    for (Held& entry : held) {
        int free = kFree;
        if (__atomic_compare_exchange_n(&entry.state, &free, kFilling, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
            entry.thread = thread;
            entry.number = number;
            entry.isInformed = slots[slot].takesInformation;
            if (entry.isInformed) {
                std::memcpy(&entry.information, information, sizeof entry.information);
            }
            __atomic_store_n(&entry.state, kReady, __ATOMIC_RELEASE);
            break;
        }
    }
    errno = error;
}

/// With its own information, or with the one that the kernel makes for tgkill() for a plain handler. Only the thread
/// itself may send again what the kernel or kill() sent, so another thread has the kernel make it anew; a thread that
/// has ended has the process's.
void sendAgain(const Held& entry) {
    const pid_t process = getpid();
    long sent = entry.isInformed
                    ? syscall(SYS_rt_tgsigqueueinfo, process, entry.thread, entry.number, &entry.information)
                    : syscall(SYS_tgkill, process, entry.thread, entry.number);
    if (sent != 0 && errno == EPERM) {
        sent = syscall(SYS_tgkill, process, entry.thread, entry.number);
    }
    if (sent != 0 && errno == ESRCH) {
        sent = entry.isInformed ? syscall(SYS_rt_sigqueueinfo, process, entry.number, &entry.information) : -1;
        if (sent != 0) {
            kill(process, entry.number);
        }
    }
}

/// Of the thread, or of every thread for 0. Each is taken out before it is sent: its handler may jump out.
void sendHeldAgain(pid_t thread) {
    const int error = errno;
    for (Held& entry : held) {
        int ready = kReady;
        if ((thread != 0 && __atomic_load_n(&entry.thread, __ATOMIC_RELAXED) != thread) ||
            !__atomic_compare_exchange_n(&entry.state, &ready, kSending, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
            continue;
        }
        const Held taken = entry;
        __atomic_store_n(&entry.state, kFree, __ATOMIC_RELEASE);
        sendAgain(taken);
    }
    errno = error;
}

/// Those of the main thread, as its use ends: while our stop runs they wait for its end.
void sendMainThreadsHeldAgain() {
    if (isOurProcess() && __atomic_load_n(&stage, __ATOMIC_ACQUIRE) == kPlaying) {
        sendHeldAgain(threadId());
    }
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
    const LeavingHooks* hooks = leavingHooks();
    if (hooks && isOurProcess()) {
        hooks->jumpsTo(jumpTarget(buffer));
    }
    real(found, name)(buffer, value);
    __builtin_unreachable();
}

// ---- Leaving ----

/// Long enough for our stop, whose every wait is bounded, and for the game's own exit handlers.
constexpr int kMostSecondsForLeaver = 10;

enum class Leaving { First, OnLeaver, Elsewhere };

Leaving claimLeaving() {
    const pid_t self = threadId();
    int playing = kPlaying;
    if (__atomic_compare_exchange_n(&stage, &playing, kStopping, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        __atomic_store_n(&leaver, self, __ATOMIC_RELEASE);
        return Leaving::First;
    }
    return __atomic_load_n(&leaver, __ATOMIC_ACQUIRE) == self ? Leaving::OnLeaver : Leaving::Elsewhere;
}

void stopThenSendHeldAgain() {
    if (const LeavingHooks* hooks = leavingHooks()) {
        hooks->beforeLeaving();
    }
    __atomic_store_n(&stage, kLeft, __ATOMIC_RELEASE);
    sendHeldAgain(0);
}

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

/// Whatever thread leaves first runs our stop; others wait for it.
void leave() {
    switch (claimLeaving()) {
        case Leaving::First:
            stopThenSendHeldAgain();
            break;
        case Leaving::OnLeaver:
            break;
        case Leaving::Elsewhere:
            waitForLeaver();
            break;
    }
}

GameMain gameMain = nullptr;

/// The C library calls exit() itself once main() returns, where no program can take it.
int mainThenLeave(int argc, char** argv, char** environment) {
    const int status = gameMain(argc, argv, environment);
    leave();
    return status;
}

/// A child of fork() has only the thread that forked, and none of what the parent held or stopped.
void beginAnew() {
    __atomic_store_n(&ourProcess, getpid(), __ATOMIC_RELAXED);
    __atomic_store_n(&stage, kPlaying, __ATOMIC_RELAXED);
    __atomic_store_n(&leaver, 0, __ATOMIC_RELAXED);
    for (Held& entry : held) {
        __atomic_store_n(&entry.state, kFree, __ATOMIC_RELAXED);
    }
}

}  // namespace

void takeSignalsAndLeaving() {
    __atomic_store_n(&ourProcess, getpid(), __ATOMIC_RELAXED);
    pthread_atfork(nullptr, nullptr, &beginAnew);
    real(realExit, "exit");
    real(realSigaction, "sigaction");
    real(realSignal, "signal");
    real(realSysvSignal, "__sysv_signal");
    real(realSigset, "sigset");
    real(realLongjmp, "longjmp");
    real(realUnderscoreLongjmp, "_longjmp");
    real(realSiglongjmp, "siglongjmp");
    real(realLongjmpChecked, "__longjmp_chk");
}

void giveHooks(LeavingHooks& hooks) {
    hooks.sendHeldAgain = &sendMainThreadsHeldAgain;
}

}  // namespace nv::preload

using nv::preload::real;

extern "C" {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, which a fortified program calls.
[[noreturn]] void __longjmp_chk(__jmp_buf_tag* buffer, int value);

[[gnu::visibility("default")]] void exit(int status) noexcept {
    using namespace nv::preload;
    const Exit leaveNow = real(realExit, "exit");
    if (isGame() && isOurProcess()) {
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
    struct sigaction ours {};
    const int slot = action && isFunction(action->sa_handler)
                         ? slotFor(reinterpret_cast<void*>(action->sa_handler), (action->sa_flags & SA_SIGINFO) != 0)
                         : -1;
    if (slot >= 0) {
        ours = *action;
        ours.sa_sigaction = kTrampolines.at[slot];
    }
    const int result = set(number, slot >= 0 ? &ours : action, previous);
    if (result == 0 && previous) {
        previous->sa_handler = asGame(previous->sa_handler);
    }
    return result;
}

[[gnu::visibility("default")]] sighandler_t signal(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    return setThroughOurs(real(realSignal, "signal"), number, handler);
}

[[gnu::visibility("default")]] sighandler_t __sysv_signal(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    return setThroughOurs(real(realSysvSignal, "__sysv_signal"), number, handler);
}

// The C library's other names of the same functions.
[[gnu::visibility("default"), gnu::alias("signal")]] sighandler_t bsd_signal(int number, sighandler_t handler) noexcept;
[[gnu::visibility("default"), gnu::alias("__sysv_signal")]] sighandler_t sysv_signal(int number,
                                                                                     sighandler_t handler) noexcept;

[[gnu::visibility("default")]] sighandler_t sigset(int number, sighandler_t handler) noexcept {
    using namespace nv::preload;
    return setThroughOurs(real(realSigset, "sigset"), number, handler);
}

// A jump of the game's on its main thread, out of a handler that has run at a use of ours, ends the uses that it
// leaves behind.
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
