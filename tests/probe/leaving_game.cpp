// A plain Qt game that knows nothing of the library. It shows a window and leaves, that many microseconds after its
// main() began, in the way that its first argument names:
//
//     leaving-game WAY MICROSECONDS
//
// WAY is exit or quick-exit from its event loop, exit-from-thread, once its window is active, while its event loop goes
// on, return with its application object destroyed, or return-undestroyed. It ends with status 0 in each way, unless
// what is loaded into it fails as it leaves.

#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

/// After its window is first active.
constexpr std::chrono::milliseconds kWindowsAreShown(50);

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
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    QTimer::singleShot(std::max(remaining, std::chrono::milliseconds(0)), Qt::PreciseTimer, leave);
    const int status = QGuiApplication::exec();
    if (way == "return") {
        delete window;
        delete application;
    }
    return status;
}
