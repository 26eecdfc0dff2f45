// A Qt game that leaves once its window is active, while the library's start-up is still at work, in the way that its
// argument names:
//
//     late-handler-game exit|exit-from-thread|return-undestroyed
//
// exit leaves from its event loop, exit-from-thread from another thread while that loop goes on, and
// return-undestroyed returns from main() with its application object left as it is. Just before, it registers an exit
// handler, as Qt does for each thing that it makes lazily. That handler must find the library's stop begun, which the
// loader runs before any exit handler: otherwise the game says so and ends with status 3. Else it ends with status 0.

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/core/leaving.h"

namespace {

constexpr int kHandlerRanFirst = 3;
/// After its window is first active: a game that leaves while Qt is still showing its windows, and ours, on its main
/// thread crashes by itself.
constexpr std::chrono::milliseconds kWindowsAreShown(50);

void registerLateHandler() {
    std::atexit([] {
        if (!nv::platform::hasExitBegun()) {
            std::fputs("late-handler-game: an exit handler ran before the library's stop\n", stderr);
            std::_Exit(kHandlerRanFirst);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return EXIT_FAILURE;
    }
    const std::string_view way = argv[1];
    // Never destroyed, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    auto* window = new QWindow;
    window->resize(1334, 750);
    window->show();
    QObject::connect(application, &QGuiApplication::focusWindowChanged, [way] {
        static bool isStarted = false;
        if (std::exchange(isStarted, true)) {
            return;
        }
        if (way == "exit-from-thread") {
            std::thread([] {
                std::this_thread::sleep_for(kWindowsAreShown);
                registerLateHandler();
                std::exit(EXIT_SUCCESS);
            }).detach();
            return;
        }
        QTimer::singleShot(kWindowsAreShown, [way] {
            registerLateHandler();
            if (way == "exit") {
                std::exit(EXIT_SUCCESS);
            }
            QCoreApplication::exit();
        });
    });
    QGuiApplication::exec();
    return EXIT_SUCCESS;
}
