// libnvpreload.so, what nv-keymap preloads. Every program on the way to the game inherits the preload, and few of them
// are Qt GUI programs: a start script, a shell loop, a helper. So this library only looks whether the process has
// Qt's GUI, and only then loads the product and the platform layer from its own folder. It is built without the C++
// runtime and links nothing but the C library, so that a program with no Qt GUI pays for one small library and one
// lookup.
//
// In a game it also takes exit() and the return from main(), which the loader binds to us before the C library, so
// that the platform layer stops its threads and its uses of Qt before any exit handler destroys what Qt keeps:
// whatever Qt makes lazily registers its handler after ours, and exit() runs the newest first. And it takes the game's
// signal handlers, which still run at once, where the kernel hands them the signal: one that calls exit() after it has
// interrupted our work on the main thread, inside the allocator say, would have exit() wait for ever on a lock that the
// interrupted work holds, so that exit() returns to us instead, and the work ends with it.

#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <time.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libraries.h"

namespace {

/// Every Qt GUI program has it mapped by the time that libraries are initialized, and no other program has.
constexpr const char* kGuiLibrary = "libQt6Gui.so.6";
constexpr const char* kLogPrefix = "[NVKeymappingHelper] ";

/// Whether a mapped object is the library, found under its own name in some folder.
int isGuiLibrary(dl_phdr_info* object, std::size_t /*size*/, void* /*data*/) {
    const char* slash = std::strrchr(object->dlpi_name, '/');
    return slash && std::strcmp(slash + 1, kGuiLibrary) == 0;
}

/// Looks only at what is mapped: asking the system's loader for the library by name would have it search the disk.
bool hasQtGui() {
    return dl_iterate_phdr(&isGuiLibrary, nullptr) != 0;
}

using GameMain = int (*)(int, char**, char**);
using Exit = void (*)(int);
using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
using SetHandler = sighandler_t (*)(int, sighandler_t);

enum class Kind : int { Unknown, Game, Other };

/// Whether this process has Qt's GUI: only then are main() and the signal handlers taken. Known from our initializer
/// on; a library that the loader initializes before us may set a handler first.
Kind kind = Kind::Unknown;
GameMain gameMain = nullptr;
/// What the platform layer has registered, once it is loaded.
const nv::LeavingHooks* hooks = nullptr;

bool isGame() {
    Kind known = __atomic_load_n(&kind, __ATOMIC_RELAXED);
    if (known == Kind::Unknown) {
        known = hasQtGui() ? Kind::Game : Kind::Other;
        __atomic_store_n(&kind, known, __ATOMIC_RELAXED);
    }
    return known == Kind::Game;
}

const nv::LeavingHooks* leavingHooks() {
    return __atomic_load_n(&hooks, __ATOMIC_ACQUIRE);
}

/// The C library's own, looked up once outside any signal handler where that can be: the look-up may take the
/// loader's lock, which the interrupted thread may hold.
template <typename Function>
Function real(Function& found, const char* name) {
    Function function = __atomic_load_n(&found, __ATOMIC_ACQUIRE);
    if (!function) {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        __atomic_store_n(&found, function, __ATOMIC_RELEASE);
    }
    return function;
}

Exit realExit = nullptr;
Sigaction realSigaction = nullptr;
SetHandler realSignal = nullptr;
SetHandler realSysvSignal = nullptr;
SetHandler realSigset = nullptr;

void lookUpTheCLibrary() {
    real(realExit, "exit");
    real(realSigaction, "sigaction");
    real(realSignal, "signal");
    real(realSysvSignal, "__sysv_signal");
    real(realSigset, "sigset");
}

// ---- Leaving ----

/// The thread whose exit() is under way, or whose main() has returned; 0 for none.
pthread_t leaver = 0;
/// While our stops run on that thread.
bool isStopping = false;
/// What a handler's exit() on the leaving thread asked for while our stops ran there.
bool hasLaterStatus = false;
int laterStatus = 0;

/// Long enough for any game's own exit handlers, which another thread's exit() waits for rather than race them.
constexpr int kMostSecondsForLeaver = 10;

/// Whether the calling thread is the one that leaves, from now on if none was.
bool isLeaver() {
    const pthread_t self = pthread_self();
    pthread_t none = 0;
    return __atomic_compare_exchange_n(&leaver, &none, self, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE) ||
           pthread_equal(none, self);
}

/// Another thread's exit() ends the process.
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

void stopOurWork() {
    if (const nv::LeavingHooks* leaving = leavingHooks()) {
        __atomic_store_n(&isStopping, true, __ATOMIC_SEQ_CST);
        leaving->beforeLeaving();
        __atomic_store_n(&isStopping, false, __ATOMIC_SEQ_CST);
    }
}

/// The C library calls exit() itself once main() returns, where no program can take it.
int mainThenLeave(int argc, char** argv, char** environment) {
    const int status = gameMain(argc, argv, environment);
    if (!isLeaver()) {
        waitForLeaver();
        return status;
    }
    stopOurWork();
    return __atomic_load_n(&hasLaterStatus, __ATOMIC_ACQUIRE) ? laterStatus : status;
}

// ---- The game's signal handlers ----

/// A handler as the game set it. Never changed once it is published, so that a signal never meets half of one.
struct GameHandler {
    void* function;
    bool takesInformation;
    bool isReady;
};

/// More distinct handlers than a game sets; beyond them, a handler is set as it is.
constexpr int kMostHandlers = 512;
GameHandler handlers[kMostHandlers];
int handlersMade = 0;
/// Those that the kernel runs through ours, by signal.
const GameHandler* gameHandlers[NSIG];

/// Lock-free, since sigaction() may be called from a handler.
const GameHandler* handlerFor(void* function, bool takesInformation) {
    const int made = __atomic_load_n(&handlersMade, __ATOMIC_ACQUIRE);
    for (int index = 0; index < made && index < kMostHandlers; ++index) {
        const GameHandler& known = handlers[index];
        if (__atomic_load_n(&known.isReady, __ATOMIC_ACQUIRE) && known.function == function &&
            known.takesInformation == takesInformation) {
            return &known;
        }
    }
    const int index = __atomic_fetch_add(&handlersMade, 1, __ATOMIC_ACQ_REL);
    if (index >= kMostHandlers) {
        return nullptr;
    }
    handlers[index].function = function;
    handlers[index].takesInformation = takesInformation;
    __atomic_store_n(&handlers[index].isReady, true, __ATOMIC_RELEASE);
    return &handlers[index];
}

/// The faults that the thread's own instruction raises stay the game's alone: the interrupted work cannot go on.
bool isTaken(int number) {
    switch (number) {
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGTRAP:
        case SIGSYS:
        case SIGABRT:
            return false;
        default:
            return number > 0 && number < NSIG && isGame();
    }
}

/// Neither the default nor ignoring.
bool isFunction(sighandler_t handler) {
    return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR;
}

enum class Interrupted : int { Nothing, OurUse, OurStop };

/// Where the handler's exit() goes back to, while the handler runs over work of ours.
struct HandlerExit {
    sigjmp_buf back;
    HandlerExit* outer;
    Interrupted interrupted;
};

[[gnu::tls_model("initial-exec")]] thread_local HandlerExit* handlerExits = nullptr;

/// A handler that has left by a jump of its own leaves its frame behind, below those of the code under way.
HandlerExit* liveHandlerExit() {
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    while (handlerExits && reinterpret_cast<const char*>(handlerExits) < here) {
        handlerExits = handlerExits->outer;
    }
    return handlerExits;
}

Interrupted interruptedWork() {
    const nv::LeavingHooks* leaving = leavingHooks();
    if (leaving && leaving->isInterruptingUse()) {
        return Interrupted::OurUse;
    }
    if (__atomic_load_n(&isStopping, __ATOMIC_SEQ_CST) &&
        pthread_equal(__atomic_load_n(&leaver, __ATOMIC_ACQUIRE), pthread_self())) {
        return Interrupted::OurStop;
    }
    return Interrupted::Nothing;
}

void runHandler(const GameHandler& handler, int number, siginfo_t* information, void* context) {
    if (handler.takesInformation) {
        reinterpret_cast<void (*)(int, siginfo_t*, void*)>(handler.function)(number, information, context);
    } else {
        reinterpret_cast<void (*)(int)>(handler.function)(number);
    }
}

void runGameHandler(int number, siginfo_t* information, void* context) {
    const GameHandler* handler = __atomic_load_n(&gameHandlers[number], __ATOMIC_ACQUIRE);
    if (!handler) {
        return;
    }
    const Interrupted interrupted = interruptedWork();
    if (interrupted == Interrupted::Nothing) {
        runHandler(*handler, number, information, context);
        return;
    }
    HandlerExit frame;
    frame.outer = handlerExits;
    frame.interrupted = interrupted;
    const int error = errno;
    handlerExits = &frame;
    if (sigsetjmp(frame.back, 0) == 0) {
        runHandler(*handler, number, information, context);
    } else {
        errno = error;
    }
    handlerExits = frame.outer;
}

/// The game's handler as the kernel has it, in place of ours, or the default that the kernel has put in its place once
/// it has handled the signal, with the flags that the game gave.
void describeAsGame(struct sigaction& action, const GameHandler* handler) {
    if (!handler) {
        return;
    }
    if (action.sa_handler == SIG_DFL && (action.sa_flags & SA_RESETHAND) != 0 && !handler->takesInformation) {
        action.sa_flags &= ~SA_SIGINFO;
    }
    if (action.sa_sigaction != &runGameHandler) {
        return;
    }
    if (handler->takesInformation) {
        action.sa_sigaction = reinterpret_cast<void (*)(int, siginfo_t*, void*)>(handler->function);
    } else {
        action.sa_handler = reinterpret_cast<sighandler_t>(handler->function);
        action.sa_flags &= ~SA_SIGINFO;
    }
}

/// For the functions that set a handler in the C library's own way: once it has set one, ours takes its place, with
/// its flags and its mask.
sighandler_t setThroughOurs(SetHandler set, int number, sighandler_t handler) {
    if (!isTaken(number)) {
        return set(number, handler);
    }
    const GameHandler* before = __atomic_load_n(&gameHandlers[number], __ATOMIC_ACQUIRE);
    sighandler_t previous = set(number, handler);
    if (previous == SIG_ERR) {
        return previous;
    }
    if (reinterpret_cast<void*>(previous) == reinterpret_cast<void*>(&runGameHandler) && before) {
        previous = reinterpret_cast<sighandler_t>(before->function);
    }
    struct sigaction now {};
    const Sigaction change = real(realSigaction, "sigaction");
    // Holding a signal leaves its handler as it was.
    if (change(number, nullptr, &now) != 0 || now.sa_sigaction == &runGameHandler) {
        return previous;
    }
    const GameHandler* taken = isFunction(handler) && now.sa_handler == handler
                                   ? handlerFor(reinterpret_cast<void*>(handler), false)
                                   : nullptr;
    __atomic_store_n(&gameHandlers[number], taken, __ATOMIC_RELEASE);
    if (taken) {
        now.sa_sigaction = &runGameHandler;
        now.sa_flags |= SA_SIGINFO;
        change(number, &now, nullptr);
    }
    return previous;
}

[[gnu::constructor]] void loadProductIntoQtGui() {
    if (!isGame()) {
        return;
    }
    lookUpTheCLibrary();
    // The system's loader has made a path of our name, whether it found us through LD_PRELOAD or the search path.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&loadProductIntoQtGui), &self) || !self.dli_fname) {
        return;
    }
    const char* slash = std::strrchr(self.dli_fname, '/');
    const int folderLength = slash ? static_cast<int>(slash - self.dli_fname) : 1;
    const char* folder = slash ? self.dli_fname : ".";
    // Each by its path: a library that another needs is then found loaded under its name, and no folder of the
    // search path, which the loader would look in first, can lend one of another installation.
    for (const char* library : nv::kGameLibraries) {
        char path[PATH_MAX];
        const int length = std::snprintf(path, sizeof path, "%.*s/%s", folderLength, folder, library);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
            std::fprintf(stderr, "%scannot load %s from a path this long: %s\n", kLogPrefix, library, self.dli_fname);
            return;
        }
        // They stay for the life of the process. The product's initializer runs now, before the game's main() can
        // make the application object, and each binds its symbols as late as a preloaded library would.
        if (!dlopen(path, RTLD_LAZY)) {
            std::fprintf(stderr, "%s%s\n", kLogPrefix, dlerror());
            return;
        }
    }
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] void nv_register_leaving(const nv::LeavingHooks* registered) {
    __atomic_store_n(&hooks, registered, __ATOMIC_RELEASE);
}

[[gnu::visibility("default")]] void exit(int status) noexcept {
    const Exit leave = real(realExit, "exit");
    if (!isGame()) {
        leave(status);
    }
    HandlerExit* handler = liveHandlerExit();
    if (handler && handler->interrupted == Interrupted::OurUse) {
        // The main thread goes on with our work, and leaves once it is done, or with the exit() under way. The
        // handler's mask goes with it, as a signal that it blocks would land in that exit() otherwise.
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        leavingHooks()->leaveAfterUse(status, mask);
        siglongjmp(handler->back, 1);
    }
    if (!isLeaver()) {
        // Two exit() calls at once would destroy the same objects; the first ends the process.
        waitForLeaver();
        leave(status);
    }
    if (handler && handler->interrupted == Interrupted::OurStop) {
        laterStatus = status;
        __atomic_store_n(&hasLaterStatus, true, __ATOMIC_RELEASE);
        siglongjmp(handler->back, 1);
    }
    stopOurWork();
    leave(__atomic_load_n(&hasLaterStatus, __ATOMIC_ACQUIRE) ? laterStatus : status);
    __builtin_unreachable();
}

[[gnu::visibility("default")]] int sigaction(int number, const struct sigaction* action,
                                             struct sigaction* previous) noexcept {
    const Sigaction set = real(realSigaction, "sigaction");
    if (!isTaken(number)) {
        return set(number, action, previous);
    }
    const GameHandler* before = __atomic_load_n(&gameHandlers[number], __ATOMIC_ACQUIRE);
    struct sigaction ours {};
    const GameHandler* taken = nullptr;
    if (action && isFunction(action->sa_handler)) {
        taken = handlerFor(reinterpret_cast<void*>(action->sa_handler), (action->sa_flags & SA_SIGINFO) != 0);
    }
    if (taken) {
        ours = *action;
        ours.sa_sigaction = &runGameHandler;
        ours.sa_flags |= SA_SIGINFO;
        __atomic_store_n(&gameHandlers[number], taken, __ATOMIC_RELEASE);
    }
    const int result = set(number, taken ? &ours : action, previous);
    if (result != 0 && taken) {
        __atomic_store_n(&gameHandlers[number], before, __ATOMIC_RELEASE);
    } else if (result == 0 && action && !taken) {
        // The kernel no longer runs ours.
        __atomic_store_n(&gameHandlers[number], nullptr, __ATOMIC_RELEASE);
    }
    if (result == 0 && previous) {
        describeAsGame(*previous, before);
    }
    return result;
}

[[gnu::visibility("default")]] sighandler_t signal(int number, sighandler_t handler) noexcept {
    return setThroughOurs(real(realSignal, "signal"), number, handler);
}

[[gnu::visibility("default")]] sighandler_t bsd_signal(int number, sighandler_t handler) noexcept {
    return setThroughOurs(real(realSignal, "signal"), number, handler);
}

[[gnu::visibility("default")]] sighandler_t __sysv_signal(int number, sighandler_t handler) noexcept {
    return setThroughOurs(real(realSysvSignal, "__sysv_signal"), number, handler);
}

[[gnu::visibility("default")]] sighandler_t sysv_signal(int number, sighandler_t handler) noexcept {
    return setThroughOurs(real(realSysvSignal, "__sysv_signal"), number, handler);
}

[[gnu::visibility("default")]] sighandler_t sigset(int number, sighandler_t handler) noexcept {
    return setThroughOurs(real(realSigset, "sigset"), number, handler);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, which the program's start calls.
[[gnu::visibility("default")]] int __libc_start_main(GameMain main, int argc, char** argv, void (*init)(),
                                                     void (*fini)(), void (*loaderFini)(), void* stackEnd) {
    using Start = int (*)(GameMain, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    if (isGame()) {
        gameMain = main;
        main = &mainThenLeave;
    }
    return start(main, argc, argv, init, fini, loaderFini, stackEnd);
}

}  // extern "C"
