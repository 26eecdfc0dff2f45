// A plain Qt game that knows nothing of the library. It shows a window and leaves, that many microseconds after its
// main() began, in the way that its first argument names:
//
//     leaving-game WAY MICROSECONDS
//
// WAY is exit or quick-exit from its event loop, exit-from-thread, once its window is active and the window system's
// events that have come by then are handed on, while its event loop goes on, return with its application object
// destroyed, or return-undestroyed. It ends with status 0 in each way, unless
// what is loaded into it fails as it leaves. In the way own-proxy, it first looks up its own proxy for
// http://kept.invalid/ on its main thread, as Qt finds it in the system's settings, and then calls exit().
//
// Two more ways wait for Qt's thread for network connections, which only what is loaded into the game starts, and leave
// once it has run for 100 ms, or at those microseconds with status 5. return-saving leaves its event loop, says
// "saving" on its standard output and saves for 300 ms before its application object ends; a thread for connections
// that is still there then ends it with status 4. exit-while-connecting calls exit(), and its exit handler ends it with
// status 6 if that thread has gone by then: a thread that ends while exit() runs would race it with its thread-local
// destructors.
//
// Its handler of SIGTERM says on standard error whether it runs on the main thread, and calls exit(), as many
// programs' do. In the way signal, the process is sent SIGTERM, as from outside, that many microseconds after its
// window is first active and its first events are in; in the way signal-twice, a second SIGTERM follows the first after
// 0 to 20 ms, as the microseconds' count of 5 ms steps gives. In the ways signal-on-connections, signal-on-pool and
// signal-on-bus, once its window is active, the signal lands on a thread that it has not started itself: the first
// whose name is Qt's for a network manager's thread, for a pooled thread or for the D-Bus thread, as the kernel may
// choose it, unless that thread blocks the signal. In the way fork, once its window is active, it forks a child whose
// exec fails and which calls exit(127), and then a worker that does some work and calls exit(0); the game returns once
// both have ended, with status 0 if each has ended with its own status. In the way masks, an application event filter
// blocks SIGUSR1, and starts a thread, in the first event that moves an object to another thread; once that thread and
// one that Qt starts for what is loaded into the game are there, the game ends with status 7 unless the main thread's
// mask in that event and after it, and that thread's, are as it set them, and each thread that Qt has started for what
// is loaded into it blocks the signals from outside.
//
// A way named forked-WAY is WAY, played by a child that the game forks before it makes its application, without exec;
// the game waits for it and ends as it ends. A game that has not ended after a while says so and ends with status 2.

#include <qpa/qwindowsysteminterface.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "probe/connection_thread.h"

namespace {

using namespace nv::test;
using Clock = std::chrono::steady_clock;

/// After its window is first active.
constexpr std::chrono::milliseconds kWindowsAreShown(50);
constexpr std::chrono::milliseconds kSaving(300);
/// For the thread for connections to open its first.
constexpr std::chrono::milliseconds kConnecting(100);

constexpr int kConnectionsOutlastTheApplication = 4;
constexpr int kNeverConnected = 5;
constexpr int kConnectionsEndedDuringExit = 6;
constexpr int kMaskUndone = 7;
/// For a child that a signal has ended.
constexpr int kSignalled = 128;
/// For a forked child whose exec fails, as a shell has it.
constexpr int kNoProgram = 127;

constexpr std::string_view kForked = "forked-";
constexpr std::chrono::milliseconds kStepBetweenSignals(5);
constexpr int kStepsBetweenSignals = 21;

void expectConnectingWhileExiting() {
    if (!isConnecting()) {
        std::fputs("leaving-game: the thread for connections ended while exit() ran\n", stderr);
        std::_Exit(kConnectionsEndedDuringExit);
    }
}

constexpr std::chrono::seconds kMostLife(30);
constexpr std::chrono::seconds kMostWaitForThread(10);
constexpr std::chrono::seconds kMostWaitForChild(10);
constexpr int kTerminate = 1 << (SIGTERM - 1);

/// The start of the name that Qt gives each kind of thread, as the system shows it.
const std::map<std::string_view, std::string> kThreadNames = {
    {"signal-on-connections", "QNetworkAccessM"},
    {"signal-on-pool", "Thread (pooled)"},
    {"signal-on-bus", "QDBusConnection"},
};

/// A thread of the game's own that leaves SIGTERM to the others.
template <typename Work>
void startQuietThread(Work work) {
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &terminate, &previous);
    std::thread(std::move(work)).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// Whether the task blocks SIGTERM, as the system shows it.
bool blocksTermination(const std::filesystem::path& task) {
    std::ifstream in(task / "status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("SigBlk:")) {
            return (std::stoull(line.substr(7), nullptr, 16) & kTerminate) != 0;
        }
    }
    return false;
}

/// The signal on the first thread of that name, as the kernel may hand it the process's signal, or to the process when
/// that thread blocks it.
void signalThread(const std::string& name) {
    const Clock::time_point deadline = Clock::now() + kMostWaitForThread;
    while (Clock::now() < deadline) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            if (!firstLine(task.path() / "comm").starts_with(name)) {
                continue;
            }
            if (blocksTermination(task.path())) {
                kill(getpid(), SIGTERM);
            } else {
                syscall(SYS_tgkill, getpid(), std::stoi(task.path().filename().string()), SIGTERM);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "no thread named %s\n", name.c_str());
    std::_Exit(3);
}

/// The steady clock's nanoseconds, as a signal handler may write them.
std::string_view nanosecondsNow(std::span<char> digits) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto left =
        static_cast<unsigned long long>(now.tv_sec) * 1'000'000'000ULL + static_cast<unsigned long long>(now.tv_nsec);
    std::size_t first = digits.size();
    do {
        digits[--first] = static_cast<char>('0' + left % 10);
        left /= 10;
    } while (left > 0 && first > 0);
    return {digits.data() + first, digits.size() - first};
}

/// Says where and when it runs, as "the handler runs on the main thread at NANOSECONDS".
void onTerminate(int /*signal*/) {
    std::array<char, 24> digits{};
    const std::string_view now = nanosecondsNow(digits);
    const std::string_view where =
        gettid() == getpid() ? "the handler runs on the main thread at " : "the handler runs on another thread at ";
    for (const std::string_view part : {where, now, std::string_view("\n")}) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, part.data(), part.size());
    }
    std::exit(EXIT_SUCCESS);
}

void saySent() {
    std::array<char, 24> digits{};
    std::fprintf(stderr, "SIGTERM sent at %s\n", std::string(nanosecondsNow(digits)).c_str());
}

bool blocks(const sigset_t& mask, int signal) {
    return sigismember(&mask, signal) == 1;
}

/// What the game's filter found and set, and what its thread was born with.
struct Masks {
    std::atomic<bool> isSet = false;
    sigset_t found{};
    std::atomic<bool> isThreadBorn = false;
    sigset_t thread{};
};
Masks masks;

/// Blocks SIGUSR1, and starts a thread, in the first event that moves an object to another thread. No object of the
/// game's own moves: Qt sends that event as it starts a thread for what is loaded into the game, inside that code's
/// call. The main thread's mask there should still be the one that the game has set.
class MaskingFilter : public QObject {
public:
    bool eventFilter(QObject* /*receiver*/, QEvent* event) override {
        if (event->type() != QEvent::ThreadChange || masks.isSet.exchange(true)) {
            return false;
        }
        sigset_t user;
        sigemptyset(&user);
        sigaddset(&user, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &user, &masks.found);
        std::thread([] {
            pthread_sigmask(SIG_BLOCK, nullptr, &masks.thread);
            masks.isThreadBorn = true;
        }).detach();
        return false;
    }
};

/// The threads that the game has not started itself, by name, with the signals that each blocks, as the system shows
/// them: Qt's threads for a D-Bus connection, for a network manager's connections and for a pool, which Qt starts only
/// for what is loaded into the game.
std::vector<std::pair<std::string, unsigned long long>> threadsNotItsOwn() {
    std::vector<std::pair<std::string, unsigned long long>> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = firstLine(task.path() / "comm");
        if (name != "QDBusConnection" && name != "QNetworkAccessM" && name != "Thread (pooled)") {
            continue;
        }
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("SigBlk:")) {
                threads.emplace_back(name, std::stoull(line.substr(7), nullptr, 16));
            }
        }
    }
    return threads;
}

/// Whether the masks are as the game set them, and every thread that it has not started itself blocks the signals
/// from outside.
bool areMasksKept() {
    sigset_t main;
    pthread_sigmask(SIG_BLOCK, nullptr, &main);
    if (!masks.isSet) {
        std::fputs("the filter has seen no object move to another thread\n", stderr);
        return false;
    }
    bool kept = true;
    if (!blocks(main, SIGUSR1)) {
        std::fputs("the main thread no longer blocks SIGUSR1\n", stderr);
        kept = false;
    }
    if (!masks.isThreadBorn || !blocks(masks.thread, SIGUSR1)) {
        std::fputs("the filter's thread has not been born blocking SIGUSR1\n", stderr);
        kept = false;
    }
    for (const int signal : {SIGTERM, SIGALRM}) {
        for (const auto& [mask, whose] : {std::pair(&main, "the main thread"), std::pair(&masks.found, "the filter"),
                                          std::pair(&masks.thread, "the filter's thread")}) {
            if (blocks(*mask, signal)) {
                std::fprintf(stderr, "%s blocks signal %d\n", whose, signal);
                kept = false;
            }
        }
    }
    const auto threads = threadsNotItsOwn();
    if (threads.empty()) {
        std::fputs("no thread that the game has not started itself\n", stderr);
        kept = false;
    }
    for (const auto& [name, mask] : threads) {
        for (const int signal : {SIGTERM, SIGUSR1, SIGALRM}) {
            if ((mask & (1ULL << (signal - 1))) == 0) {
                std::fprintf(stderr, "%s leaves signal %d open\n", name.c_str(), signal);
                kept = false;
            }
        }
    }
    return kept;
}

/// Until the main thread has handed on every event of the window system's that has come so far: on a busy machine, the
/// first of its window's may wait there behind what else the main thread does for a while.
void waitForWindowSystem(QGuiApplication& application) {
    struct Look {
        std::mutex mutex;
        std::condition_variable done;
        bool isDone = false;
        bool isQueueEmpty = false;
    };
    for (bool isQueueEmpty = false; !isQueueEmpty;) {
        const auto look = std::make_shared<Look>();
        QMetaObject::invokeMethod(
            &application,
            [look] {
                const std::scoped_lock lock(look->mutex);
                look->isQueueEmpty = QWindowSystemInterface::windowSystemEventsQueued() == 0;
                look->isDone = true;
                look->done.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(look->mutex);
        look->done.wait_for(lock, kMostLife, [&] { return look->isDone; });
        isQueueEmpty = look->isQueueEmpty || !look->isDone;
    }
}

/// Its status once it has ended, or once it has been killed after that long.
int statusOfChild(pid_t child, Clock::duration most, const char* name) {
    const Clock::time_point deadline = Clock::now() + most;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "the %s has not ended\n", name);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

/// The game's own status, which the parent hands on.
void playedByChild() {
    const pid_t child = fork();
    if (child <= 0) {
        return;
    }
    const int status = statusOfChild(child, kMostLife, "child that plays");
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled + WTERMSIG(status));
}

/// A child that calls exit() with what `work` returns, as a program does that forks for another one or for a worker.
/// Says whether it has ended with its own status.
template <typename Work>
bool forkedChildEndsWith(int expected, const char* name, Work work) {
    const pid_t child = fork();
    if (child == 0) {
        std::exit(work());
    }
    const int status = statusOfChild(child, kMostWaitForChild, name);
    if (WIFEXITED(status) && WEXITSTATUS(status) == expected) {
        return true;
    }
    std::fprintf(stderr, "the %s has ended with status %d rather than %d\n", name,
                 WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled + WTERMSIG(status), expected);
    return false;
}

/// One child whose exec fails, and one that does some work of its own.
bool forkedChildrenEnd() {
    const bool execFails = forkedChildEndsWith(kNoProgram, "child whose exec fails", [] {
        execl("/nonexistent/program", "program", nullptr);
        return kNoProgram;
    });
    const bool workerEnds = forkedChildEndsWith(EXIT_SUCCESS, "worker", [] {
        return QString("%1 pieces").arg(1000) == QLatin1String("1000 pieces") ? EXIT_SUCCESS : EXIT_FAILURE;
    });
    return execFails && workerEnds;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    if (argc != 3) {
        return EXIT_FAILURE;
    }
    std::string_view way = argv[1];
    const auto microseconds = std::chrono::microseconds(std::strtoul(argv[2], nullptr, 10));
    const Clock::time_point deadline = start + microseconds;
    if (way.starts_with(kForked)) {
        way.remove_prefix(kForked.size());
        playedByChild();
    }
    signal(SIGTERM, onTerminate);
    startQuietThread([start] {
        std::this_thread::sleep_until(start + kMostLife);
        std::fputs("the game has not ended\n", stderr);
        std::_Exit(2);
    });
    // Never destroyed in the ways that do not end it, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    if (way == "signal" || way == "signal-twice") {
        // Counted from just after the window's first activation, when our start-up has begun: a handler's exit() while
        // Qt makes the application object, shows its first window and hands it its first events, inside the allocator,
        // hangs in Qt's own code now and then, alone as with us.
        const auto between = way == "signal"
                                 ? std::optional<std::chrono::milliseconds>()
                                 : kStepBetweenSignals * (microseconds / kStepBetweenSignals % kStepsBetweenSignals);
        QObject::connect(application, &QGuiApplication::focusWindowChanged, [microseconds, between] {
            static bool isStarted = false;
            if (!std::exchange(isStarted, true)) {
                startQuietThread([moment = Clock::now() + kWindowsAreShown + microseconds, between] {
                    std::this_thread::sleep_until(moment);
                    saySent();
                    kill(getpid(), SIGTERM);
                    if (between) {
                        std::this_thread::sleep_for(*between);
                        kill(getpid(), SIGTERM);
                    }
                });
            }
        });
    }
    auto* window = new QWindow;
    if (way == "masks") {
        application->installEventFilter(new MaskingFilter);
        auto* poll = new QTimer(application);
        QObject::connect(poll, &QTimer::timeout, [latest = start + kMostWaitForThread] {
            if ((masks.isThreadBorn && !threadsNotItsOwn().empty()) || Clock::now() >= latest) {
                std::exit(areMasksKept() ? EXIT_SUCCESS : kMaskUndone);
            }
        });
        poll->start(5);
    }
    window->resize(1334, 750);
    window->show();
    if (way == "exit-from-thread" || kThreadNames.contains(way)) {
        // Not before the window system is done showing its windows, and ours: a game that leaves while Qt is still at
        // that for it on its main thread crashes by itself.
        QObject::connect(application, &QGuiApplication::focusWindowChanged, [deadline, way, application] {
            static bool isStarted = false;
            if (!std::exchange(isStarted, true)) {
                startQuietThread([deadline, way, application] {
                    std::this_thread::sleep_until(std::max(deadline, Clock::now() + kWindowsAreShown));
                    if (way == "exit-from-thread") {
                        waitForWindowSystem(*application);
                        std::exit(EXIT_SUCCESS);
                    }
                    signalThread(kThreadNames.at(way));
                });
            }
        });
    }
    const auto leave = [way, application] {
        if (way == "own-proxy") {
            QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl("http://kept.invalid/")));
        }
        if (way == "exit" || way == "own-proxy") {
            std::exit(EXIT_SUCCESS);
        }
        if (way == "quick-exit") {
            std::quick_exit(EXIT_SUCCESS);
        }
        if (way == "return" || way == "return-undestroyed") {
            application->quit();
        }
    };
    const bool isOnceConnecting = way == "return-saving" || way == "exit-while-connecting";
    if (isOnceConnecting) {
        auto* poll = new QTimer(application);
        QObject::connect(poll, &QTimer::timeout, [way, application, deadline] {
            static std::optional<Clock::time_point> connecting;
            if (!connecting && isConnecting()) {
                connecting = Clock::now();
            }
            if (!connecting && Clock::now() >= deadline) {
                std::_Exit(kNeverConnected);
            }
            if (!connecting || Clock::now() < *connecting + kConnecting) {
                return;
            }
            if (way == "exit-while-connecting") {
                std::atexit(expectConnectingWhileExiting);
                std::exit(EXIT_SUCCESS);
            }
            application->quit();
        });
        poll->start(5);
    }
    if (way == "fork") {
        QObject::connect(application, &QGuiApplication::focusWindowChanged, [deadline, application] {
            static bool isForked = false;
            if (!std::exchange(isForked, true)) {
                const auto remaining = std::max(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()), kWindowsAreShown);
                QTimer::singleShot(remaining, Qt::PreciseTimer, [application] {
                    application->exit(forkedChildrenEnd() ? EXIT_SUCCESS : EXIT_FAILURE);
                });
            }
        });
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (!isOnceConnecting && way != "fork" && way != "masks") {
        QTimer::singleShot(std::max(remaining, std::chrono::milliseconds(0)), Qt::PreciseTimer, leave);
    }
    const int status = QGuiApplication::exec();
    if (way == "return-saving") {
        std::puts("saving");
        std::fflush(stdout);
        std::this_thread::sleep_for(kSaving);
        delete window;
        delete application;
        if (isConnecting()) {
            std::fputs("leaving-game: the thread for connections is still there\n", stderr);
            return kConnectionsOutlastTheApplication;
        }
    }
    if (way == "return") {
        delete window;
        delete application;
    }
    return status;
}
