// A Qt GUI program with a core application object and no window, which sets its own signal handlers while it holds a
// use of Qt of ours open on its main thread, or while our stop runs, and sends each signal itself at that moment, so
// that every state of the game's handlers beside our work is reached for certain. It says what it sees on standard
// output:
//
//     held-signals WAY
//
// held                 two signals, one to a handler that takes information and was set 300 times, come inside a use,
//                      the other twice
// reset-while-held     one to a handler with SA_RESETHAND comes inside a use
// many-held            100 real-time signals with values, and 70 of a standard one, come inside a use, while another
//                      thread sets the real-time one's handler from a plain one to one that takes information
// game-code-in-use     one comes inside a use, then Qt hands the game's filter and object an event inside it; that code
//                      raises signals, one of them to a one-shot handler, waits in sigsuspend() for one that another
//                      thread sends, and has Qt call us again, where it raises one more
// exit-from-handler    SIGTERM comes inside a use, and its handler calls exit(3)
// raise-from-handler   the handler of the signal that comes inside a use raises one whose handler calls exit(4)
// jump-then-signal     the handler of the signal that comes inside a use jumps out as Qt hands an event on inside it,
//                      which the game's filter sees, from inside a start of threads of ours; then SIGTERM, whose
//                      handler calls exit(5)
// jump-then-exit       the same jump; then another thread calls exit(6), while the main thread sleeps a second
// second-exit          another thread calls exit(5) while our stop, begun by exit(3), runs
// held-by-stop         a signal for another thread of the game's comes while our stop runs
// held-on-leaver       a signal from kill() that only the thread that leaves takes comes while our stop runs there
// fork-while-held      a signal comes inside a use, then the game forks, and the child plays
// racing-handlers      two threads set one signal at once, again and again, to two handlers or to SIG_IGN and SIG_DFL
// vfork-child          a vfork child sets SIGPIPE back to the default before it leaves
// alternate-stack      a handler uses 512 bytes of an alternate stack of 768 bytes beyond the kernel's frame
// stack-untouched      an empty handler on an alternate stack: how deep the stack was written, which must be as alone

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"

namespace {

using nv::platform::UseOfQt;
using Clock = std::chrono::steady_clock;

/// Far longer than any step of ours takes, even under the sanitizers; a wait that ends sooner is no failure.
constexpr auto kPatience = std::chrono::seconds(2);

std::atomic<int> informedRuns = 0;
std::atomic<int> plainRuns = 0;
volatile sig_atomic_t lastValue = 0;
volatile sig_atomic_t lastCode = 0;
volatile sig_atomic_t wasOnMainThread = 0;
volatile sig_atomic_t wasUsr2Blocked = 0;
pid_t mainThread = 0;

pid_t threadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

bool isBlocked(int number) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, number) == 1;
}

void informed(int /*number*/, siginfo_t* information, void* /*context*/) {
    ++informedRuns;
    lastValue = information->si_value.sival_int;
    lastCode = information->si_code;
    wasOnMainThread = threadId() == mainThread;
    wasUsr2Blocked = isBlocked(SIGUSR2);
}

void plain(int /*number*/) {
    ++plainRuns;
}

void setInformed(int number, int flags) {
    struct sigaction action {};
    action.sa_sigaction = informed;
    action.sa_flags = SA_SIGINFO | flags;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR2);
    sigaction(number, &action, nullptr);
}

void sendToMainThread(int number, int value) {
    pthread_sigqueue(pthread_self(), number, sigval{.sival_int = value});
}

const char* nameOfCode(int code) {
    return code == SI_QUEUE ? "sigqueue" : code == SI_TKILL ? "tgkill" : "another";
}

void sayWhatRan(const char* step) {
    std::printf("%s: informed %d with %d by %s, on the main thread %d, SIGUSR2 blocked %d; plain %d\n", step,
                informedRuns.load(), static_cast<int>(lastValue), nameOfCode(lastCode),
                static_cast<int>(wasOnMainThread), static_cast<int>(wasUsr2Blocked), plainRuns.load());
}

/// Far more than the trampolines, as a game that sets its handler anew each time.
constexpr int kSettings = 300;

int held() {
    for (int setting = 0; setting < kSettings; ++setting) {
        setInformed(SIGUSR1, 0);
    }
    signal(SIGHUP, plain);
    {
        const UseOfQt use;
        sendToMainThread(SIGUSR1, 42);
        // Twice: alone its handler runs each time; held, the second merges with the first, as a pending one would.
        pthread_kill(pthread_self(), SIGHUP);
        pthread_kill(pthread_self(), SIGHUP);
        sayWhatRan("in the use");
    }
    sayWhatRan("after the use");
    return 0;
}

int resetWhileHeld() {
    setInformed(SIGUSR1, SA_RESETHAND);
    {
        const UseOfQt use;
        sendToMainThread(SIGUSR1, 7);
        sayWhatRan("in the use");
    }
    sayWhatRan("after the use");
    struct sigaction now {};
    sigaction(SIGUSR1, nullptr, &now);
    std::printf("then %s, flags %#x\n", now.sa_handler == SIG_DFL ? "the default" : "another",
                now.sa_flags & (SA_SIGINFO | SA_RESETHAND));
    return 0;
}

std::atomic<int> realTimeRuns = 0;
std::atomic<int> realTimeInOrder = 0;
std::atomic<int> realTimeQueued = 0;
std::atomic<int> terminations = 0;

void countRealTime(int number, siginfo_t* information, void* context) {
    informed(number, information, context);
    realTimeQueued += information->si_code == SI_QUEUE ? 1 : 0;
    realTimeInOrder += information->si_value.sival_int == realTimeRuns.load() ? 1 : 0;
    ++realTimeRuns;
}

void countRealTimePlain(int /*number*/) {
    ++realTimeRuns;
}

void countTermination(int /*number*/) {
    ++terminations;
}

constexpr int kRealTimeSignals = 100;
constexpr int kStandardSignals = 70;

/// More than any place of ours would hold: none is lost, the real-time ones keep their values and their order, and
/// each runs the handler set when it comes.
int manyHeld() {
    struct sigaction action {};
    action.sa_handler = countRealTimePlain;
    sigemptyset(&action.sa_mask);
    sigaction(SIGRTMIN, &action, nullptr);
    signal(SIGHUP, plain);
    signal(SIGTERM, countTermination);
    const pthread_t main = pthread_self();
    {
        const UseOfQt use;
        // The first comes at once, and the rest only once it is held, so that their order is the senders' for certain.
        pthread_sigqueue(main, SIGRTMIN, sigval{.sival_int = 0});
        std::thread([main] {
            for (int value = 1; value < kRealTimeSignals; ++value) {
                pthread_sigqueue(main, SIGRTMIN, sigval{.sival_int = value});
            }
            for (int count = 0; count < kStandardSignals; ++count) {
                pthread_kill(main, SIGHUP);
            }
            pthread_kill(main, SIGTERM);
            struct sigaction informing {};
            informing.sa_sigaction = countRealTime;
            informing.sa_flags = SA_SIGINFO;
            sigemptyset(&informing.sa_mask);
            sigaction(SIGRTMIN, &informing, nullptr);
        }).join();
        std::printf("in the use: %d real-time, %d standard, %d terminations\n", realTimeRuns.load(), plainRuns.load(),
                    terminations.load());
    }
    std::printf("after it: %d real-time, %d of them in order and queued %d, standard %s, %d terminations\n",
                realTimeRuns.load(), realTimeInOrder.load(), realTimeQueued.load(),
                plainRuns.load() >= 1 ? "at least once" : "never", terminations.load());
    return 0;
}

volatile sig_atomic_t alarms = 0;

void countAlarm(int /*number*/) {
    alarms = alarms + 1;
}

/// The game's event filter on its application, which sees every event.
class GameFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::User) {
            sayWhatRan("the game's filter, as Qt hands an event on inside our use");
            raise(SIGHUP);
            std::printf("its raise() returns after the handler: %d\n", plainRuns.load());
        }
        return QObject::eventFilter(receiver, event);
    }
};

/// The game's own object, whose code Qt runs in an event that we hand it.
class GameObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        raise(SIGHUP);
        std::printf("then its object's raise() too: %d\n", plainRuns.load());
        struct sigaction action {};
        action.sa_handler = plain;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, nullptr);
        raise(SIGWINCH);
        struct sigaction now {};
        sigaction(SIGWINCH, nullptr, &now);
        std::printf("a one-shot handler that it raises is reset: %d\n", now.sa_handler == SIG_DFL);
        signal(SIGALRM, countAlarm);
        sigset_t waiting;
        sigemptyset(&waiting);
        sigaddset(&waiting, SIGALRM);
        sigset_t before;
        pthread_sigmask(SIG_BLOCK, &waiting, &before);
        const pthread_t main = pthread_self();
        std::thread sender([main] { pthread_kill(main, SIGALRM); });
        while (alarms == 0) {
            sigsuspend(&before);
        }
        sender.join();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        std::printf("its sigsuspend() wakes for another thread's signal: %d\n", static_cast<int>(alarms));
        nv::platform::unlessExiting([] {
            raise(SIGHUP);
            std::printf("in ours, which it has Qt call: %d\n", plainRuns.load());
        });
        std::printf("back in the game's code: %d\n", plainRuns.load());
        return true;
    }
};

int gameCodeInUse() {
    setInformed(SIGUSR1, 0);
    signal(SIGHUP, plain);
    GameFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    GameObject game;
    {
        const UseOfQt use;
        sendToMainThread(SIGUSR1, 1);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&game, &event);
    }
    return 0;
}

void sayExitHandler() {
    std::printf("the game's exit handler\n");
}

void leaveWithThree(int /*number*/) {
    std::exit(3);
}

int exitFromHandler() {
    std::atexit(sayExitHandler);
    signal(SIGTERM, leaveWithThree);
    {
        const UseOfQt use;
        raise(SIGTERM);
        std::printf("in the use\n");
    }
    std::printf("exit() returned\n");
    return 1;
}

void raiseLeaving(int /*number*/) {
    raise(SIGUSR2);
    constexpr std::string_view kPast = "past the raise\n";
    write(STDOUT_FILENO, kPast.data(), kPast.size());
}

void leaveWithFour(int /*number*/) {
    std::exit(4);
}

int raiseFromHandler() {
    signal(SIGUSR1, raiseLeaving);
    signal(SIGUSR2, leaveWithFour);
    {
        const UseOfQt use;
        raise(SIGUSR1);
        std::printf("in the use\n");
    }
    std::printf("after the use\n");
    return 1;
}

sigjmp_buf back;

void jumpOut(int /*number*/) {
    siglongjmp(back, 1);
}

void leaveWithFive(int /*number*/) {
    std::exit(5);
}

/// Its event() is never reached: the handler of the signal that comes first jumps out.
class Unreached : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            std::printf("not jumped\n");
        }
        return QObject::event(event);
    }
};

volatile sig_atomic_t wasTermBlockedAtBirth = -1;

/// Ours lie deeper than the game's code that calls Qt. The game's event filter sees the event.
[[gnu::noinline]] void useThatHandsAnEventOn() {
    // Never destroyed: the jump leaves them behind, the filter installed.
    static Unreached receiver;
    static QObject filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    const UseOfQt outer;
    raise(SIGUSR1);
    std::printf("in the use\n");
    const nv::platform::OurThreadsBlockGameSignals blocking;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    std::printf("past the event\n");
}

/// Jumps out of a use from the handler of a signal that came inside it.
void jumpOutOfAUse() {
    signal(SIGUSR1, jumpOut);
    signal(SIGHUP, plain);
    if (sigsetjmp(back, 1) == 0) {
        useThatHandsAnEventOn();
    }
    std::printf("jumped out\n");
    raise(SIGHUP);
    std::printf("then a signal runs its handler at once: %d\n", plainRuns.load());
    {
        const UseOfQt later;
        raise(SIGHUP);
        std::printf("and one that comes inside a later use: %d\n", plainRuns.load());
    }
    std::thread([] {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        wasTermBlockedAtBirth = sigismember(&mask, SIGTERM);
    }).join();
    std::printf("a thread that the game starts later blocks SIGTERM: %d\n", static_cast<int>(wasTermBlockedAtBirth));
}

int jumpThenSignal() {
    jumpOutOfAUse();
    signal(SIGTERM, leaveWithFive);
    raise(SIGTERM);
    return 1;
}

int jumpThenExit() {
    jumpOutOfAUse();
    std::thread([] { std::exit(6); }).detach();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::printf("exit() waited\n");
    std::fflush(stdout);
    _exit(1);
}

/// Waits, for a while at most.
template <typename Condition>
bool waitFor(Condition condition) {
    const auto deadline = Clock::now() + kPatience;
    bool holds = condition();
    for (; !holds && Clock::now() < deadline; holds = condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return holds;
}

std::atomic<bool> haveExitHandlersRun = false;

void noteExitHandlers() {
    haveExitHandlersRun = true;
    std::printf("the game's exit handler\n");
}

void stopWhileAnotherExits() {
    std::thread([] {
        std::printf("another thread calls exit()\n");
        std::exit(5);
    }).detach();
    std::printf(waitFor([] { return haveExitHandlersRun.load(); }) ? "the game's exit handlers ran in our stop\n"
                                                                   : "our stop ends\n");
}

int secondExit() {
    std::atexit(noteExitHandlers);
    nv::platform::stopWhenLeaving(stopWhileAnotherExits);
    std::exit(3);
}

std::atomic<pid_t> gameThread = 0;
std::atomic<int> gameThreadsRuns = 0;

void countOnGameThread(int /*number*/) {
    ++gameThreadsRuns;
}

void startGameThread() {
    signal(SIGUSR1, countOnGameThread);
    std::thread([] {
        gameThread = threadId();
        for (;;) {
            pause();
        }
    }).detach();
    waitFor([] { return gameThread.load() != 0; });
}

void signalGameThreadInStop() {
    syscall(SYS_tgkill, getpid(), gameThread.load(), SIGUSR1);
    std::printf(waitFor([] { return gameThreadsRuns.load() > 0; }) ? "the handler ran in our stop\n"
                                                                   : "our stop ends\n");
}

void sayGameThreadsRuns() {
    waitFor([] { return gameThreadsRuns.load() > 0; });
    std::printf("then the handler ran %d times on its thread\n", gameThreadsRuns.load());
}

int heldByStop() {
    startGameThread();
    std::atexit(sayGameThreadsRuns);
    nv::platform::stopWhenLeaving(signalGameThreadInStop);
    std::exit(3);
}

std::atomic<int> leaversCode = 0;
std::atomic<pid_t> leaversThread = 0;

void noteLeaversSignal(int /*number*/, siginfo_t* information, void* /*context*/) {
    leaversCode = information->si_code;
    leaversThread = threadId();
}

/// From a thread of the game's that blocks the signal itself, so that only the leaving thread takes it.
void killInStop() {
    std::thread([] {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &only, nullptr);
        kill(getpid(), SIGUSR1);
    }).join();
    std::printf(waitFor([] { return leaversThread.load() != 0; }) ? "the handler ran in our stop\n"
                                                                  : "our stop ends\n");
}

void sayLeaversSignal() {
    std::printf("then the handler ran on the leaving thread %d, from kill() %d\n",
                static_cast<int>(leaversThread.load() == mainThread), static_cast<int>(leaversCode.load() == SI_USER));
}

int heldOnLeaver() {
    struct sigaction action {};
    action.sa_sigaction = noteLeaversSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    std::atexit(sayLeaversSignal);
    nv::platform::stopWhenLeaving(killInStop);
    std::exit(3);
}

const char* role = "the parent";

void sayRunsAtExit() {
    std::printf("%s at its exit: %d\n", role, plainRuns.load());
}

/// The child plays, and our work begins in it anew, inside the use that it has from its parent.
int forkWhileHeld() {
    signal(SIGHUP, plain);
    std::atexit(sayRunsAtExit);
    pid_t child = 0;
    {
        const UseOfQt use;
        raise(SIGHUP);
        child = fork();
        if (child == 0) {
            role = "the child";
            nv::platform::beginWorkHere();
            raise(SIGHUP);
            std::printf("the child, in the use: %d\n", plainRuns.load());
        }
    }
    if (child == 0) {
        std::printf("the child, after it: %d\n", plainRuns.load());
        std::exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    std::printf("the parent, after it: %d, the child left with %d\n", plainRuns.load(), status);
    return 0;
}

constexpr int kRaces = 20000;

volatile sig_atomic_t ranFirst = 0;
volatile sig_atomic_t ranSecond = 0;
volatile sig_atomic_t underOthersMask = 0;

void first(int /*number*/) {
    ranFirst = 1;
    underOthersMask = underOthersMask || !isBlocked(SIGUSR1) || isBlocked(SIGUSR2);
}

void second(int /*number*/) {
    ranSecond = 1;
    underOthersMask = underOthersMask || !isBlocked(SIGUSR2) || isBlocked(SIGUSR1);
}

void firstInformed(int number, siginfo_t* /*information*/, void* /*context*/) {
    first(number);
}

void setFirst(int race) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR1);
    if (race % 2 == 0) {
        action.sa_handler = first;
    } else {
        action.sa_sigaction = firstInformed;
        action.sa_flags = SA_SIGINFO;
    }
    sigaction(SIGURG, &action, nullptr);
}

void setSecond(int race) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR2);
    action.sa_handler = race % 3 == 1 ? SIG_IGN : race % 3 == 2 ? SIG_DFL : second;
    sigaction(SIGURG, &action, nullptr);
}

/// SIGURG, which the default ignores, set by two threads at once: the handler that the query names must be the one
/// that the signal runs, under its own mask.
int racingHandlers() {
    std::atomic<int> started = 0;
    std::atomic<int> done = 0;
    std::thread other([&] {
        for (int race = 0; race < kRaces; ++race) {
            while (started.load() <= race) {
            }
            setSecond(race);
            ++done;
        }
    });
    int foreign = 0;
    int mismatched = 0;
    for (int race = 0; race < kRaces; ++race) {
        done.store(0);
        started.store(race + 1);
        setFirst(race);
        while (done.load() < 1) {
        }
        struct sigaction now {};
        sigaction(SIGURG, nullptr, &now);
        const auto handler = reinterpret_cast<void*>(now.sa_handler);
        const bool isFirst =
            handler == reinterpret_cast<void*>(first) || handler == reinterpret_cast<void*>(firstInformed);
        const bool isSecond = handler == reinterpret_cast<void*>(second);
        const bool isNone = now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL;
        ranFirst = 0;
        ranSecond = 0;
        raise(SIGURG);
        if (!isFirst && !isSecond && !isNone) {
            ++foreign;
        } else if (ranFirst != isFirst || ranSecond != isSecond) {
            ++mismatched;
        }
    }
    other.join();
    std::printf("of %d races: %d queries named another function, %d signals ran another, %d under the other's mask\n",
                kRaces, foreign, mismatched, static_cast<int>(underOthersMask));
    return 0;
}

int vforkChild() {
    setInformed(SIGPIPE, 0);
    const pid_t child = vfork();
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    raise(SIGPIPE);
    std::printf(
        "after the child: %s, ran %d\n",
        reinterpret_cast<void*>(now.sa_sigaction) == reinterpret_cast<void*>(informed) ? "the handler" : "another",
        informedRuns.load());
    return 0;
}

void* returnAddress = nullptr;

[[gnu::noinline]] void deep(int /*number*/) {
    constexpr int kUsed = 512;
    char used[kUsed];
    for (int index = 0; index < kUsed; ++index) {
        used[index] = static_cast<char>(index);
    }
    // Filled for certain.
    asm volatile("" : : "r"(used) : "memory");
    returnAddress = __builtin_return_address(0);
}

/// What the kernel holds, with the restorer that the C library gave it.
struct KernelAction {
    void* handler;
    unsigned long flags;
    void* restorer;
    unsigned long mask;
};

int alternateStack() {
    constexpr std::size_t kBeyondTheKernelsFrame = 768;
    const std::size_t page = sysconf(_SC_PAGESIZE);
    const std::size_t size = getauxval(AT_MINSIGSTKSZ) + kBeyondTheKernelsFrame;
    // A guard page right below it, so that a handler that overflows it crashes.
    auto* memory =
        static_cast<char*>(mmap(nullptr, page + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(memory, page, PROT_NONE);
    const stack_t stack{.ss_sp = memory + page, .ss_flags = 0, .ss_size = size};
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = deep;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    raise(SIGUSR1);
    KernelAction kernels{};
    syscall(SYS_rt_sigaction, SIGUSR1, nullptr, &kernels, sizeof kernels.mask);
    std::printf("the handler returned, to the kernel's restorer %d\n", returnAddress == kernels.restorer);
    return 0;
}

void empty(int /*number*/) {}

/// The alternate stack, filled before the signal: the kernel writes its frame at the top, and the handler its own
/// below; anything of ours between them would show as a deeper write.
int stackUntouched() {
    constexpr std::size_t kBeyondTheKernelsFrame = 4096;
    constexpr unsigned char kUnwritten = 0xa5;
    const std::size_t size = getauxval(AT_MINSIGSTKSZ) + kBeyondTheKernelsFrame;
    auto* memory =
        static_cast<unsigned char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    std::memset(memory, kUnwritten, size);
    const stack_t stack{.ss_sp = memory, .ss_flags = 0, .ss_size = size};
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = empty;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    raise(SIGUSR1);
    std::size_t lowest = 0;
    while (lowest < size && memory[lowest] == kUnwritten) {
        ++lowest;
    }
    std::printf("written from %zu bytes below the top\n", size - lowest);
    return 0;
}

struct Way {
    const char* name;
    int (*play)();
};

const Way kWays[] = {
    {"held", held},
    {"reset-while-held", resetWhileHeld},
    {"many-held", manyHeld},
    {"game-code-in-use", gameCodeInUse},
    {"exit-from-handler", exitFromHandler},
    {"raise-from-handler", raiseFromHandler},
    {"jump-then-signal", jumpThenSignal},
    {"jump-then-exit", jumpThenExit},
    {"second-exit", secondExit},
    {"held-by-stop", heldByStop},
    {"held-on-leaver", heldOnLeaver},
    {"fork-while-held", forkWhileHeld},
    {"racing-handlers", racingHandlers},
    {"vfork-child", vforkChild},
    {"alternate-stack", alternateStack},
    {"stack-untouched", stackUntouched},
};

}  // namespace

int main(int argc, char** argv) {
    // A call into Qt's GUI, which keeps it linked.
    if (QGuiApplication::desktopSettingsAware() && argc == 2) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        mainThread = threadId();
        static QCoreApplication application(argc, argv);
        nv::platform::beginWorkHere();
        for (const Way& way : kWays) {
            if (std::strcmp(argv[1], way.name) == 0) {
                return way.play();
            }
        }
    }
    std::fprintf(stderr, "usage: held-signals WAY\n");
    return 2;
}
