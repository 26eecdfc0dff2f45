// A plain Qt game that knows nothing of the library. It shows a window and leaves, that many microseconds after its
// main() began, in the way that its first argument names:
//
//     leaving-game WAY MICROSECONDS
//
// WAY is exit or quick-exit from its event loop, exit-from-thread, once its window is active, while its event loop goes
// on, return with its application object destroyed, or return-undestroyed. It ends with status 0 in each way, unless
// what is loaded into it fails as it leaves.
//
// Two more ways wait for Qt's thread for network connections, which only what is loaded into the game starts, and leave
// once it has run for 100 ms, or at those microseconds with status 5. return-saving leaves its event loop, says
// "saving" on its standard output and saves for 300 ms before its application object ends; a thread for connections
// that is still there then ends it with status 4. exit-while-connecting calls exit(), and its exit handler ends it with
// status 6 if that thread has gone by then: a thread that ends while exit() runs would race it with its thread-local
// destructors.

#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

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

void expectConnectingWhileExiting() {
    if (!isConnecting()) {
        std::fputs("leaving-game: the thread for connections ended while exit() ran\n", stderr);
        std::_Exit(kConnectionsEndedDuringExit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    if (argc != 3) {
        return EXIT_FAILURE;
    }
    const std::string_view way = argv[1];
    const Clock::time_point deadline = start + std::chrono::microseconds(std::strtoul(argv[2], nullptr, 10));
    // Never destroyed in the ways that do not end it, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    auto* window = new QWindow;
    window->resize(1334, 750);
    window->show();
    if (way == "exit-from-thread") {
        // Not before the window system is done showing its windows, and ours: a game that leaves while Qt is still at
        // that for it on its main thread crashes by itself.
        QObject::connect(application, &QGuiApplication::focusWindowChanged, [deadline] {
            static bool isStarted = false;
            if (!std::exchange(isStarted, true)) {
                std::thread([deadline] {
                    std::this_thread::sleep_until(std::max(deadline, Clock::now() + kWindowsAreShown));
                    std::exit(EXIT_SUCCESS);
                }).detach();
            }
        });
    }
    const auto leave = [way, application] {
        if (way == "exit") {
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
    } else {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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
