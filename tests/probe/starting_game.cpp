// A game that adopts the orphans of its descendants, as a game's launcher may, and starts a program of the player's
// through the platform layer, which may outlive it:
//
//     starting-game PROGRAM [ARGUMENT]...
//
// It says "started" once the program has started, or "not started" with status 1, and lives until it is killed.

#include <sys/prctl.h>

#include <QCoreApplication>
#include <cstdio>

#include "platform/core/own_process.h"

int main(int argc, char** argv) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const QCoreApplication application(argc, argv);
    if (argc < 2) {
        return 1;
    }
    nv::platform::OwnProcessPlan plan{.program = argv[1], .arguments = {argv + 2, argv + argc}, .endsWithGame = false};
    const bool isStarted = static_cast<bool>(nv::platform::startOwnProcess(plan));
    std::puts(isStarted ? "started" : "not started");
    std::fflush(stdout);
    return isStarted ? QCoreApplication::exec() : 1;
}
