// What the preload costs a program that is no Qt GUI, such as a game's start script and whatever that runs: a shell
// loop that starts /bin/true, once alone and once under nv-keymap, which every program in it inherits.

#include <fmt/core.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.h"

namespace nv::bench {
namespace {

constexpr int kStarts = 100;
/// Taken in turns, so that a busy moment of the machine falls on both.
constexpr int kRounds = 15;
constexpr double kMostTimeRatio = 1.2;

/// Seconds until the command has ended; a command that fails ends the benchmark.
double secondsToRun(std::vector<std::string> command) {
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    int status = -1;
    const double seconds = secondsFor([&] {
        pid_t child = 0;
        if (posix_spawn(&child, arguments.front(), nullptr, nullptr, arguments.data(), environ) == 0) {
            waitpid(child, &status, 0);
        }
    });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fmt::print(stderr, "{} has failed\n", command.front());
        std::exit(EXIT_FAILURE);
    }
    return seconds;
}

void measure() {
    const std::string loop = fmt::format("for i in $(seq {}); do /bin/true; done", kStarts);
    std::vector<double> alone;
    std::vector<double> preloaded;
    for (int round = 0; round < kRounds; ++round) {
        alone.push_back(secondsToRun({"/bin/sh", "-c", loop}));
        preloaded.push_back(secondsToRun({NV_LAUNCHER, "/bin/sh", "-c", loop}));
    }
    const double ratio = median(preloaded) / median(alone);
    printHeading(fmt::format("A shell loop that starts /bin/true {} times, the median of {}", kStarts, kRounds));
    printFigure("Alone", fmt::format("{:.1f} ms", median(alone) * 1000));
    printFigure("Under nv-keymap", fmt::format("{:.1f} ms", median(preloaded) * 1000));
    printFigure("  against the loop alone", fmt::format("{:.2f} x", ratio), fmt::format("at most {} x", kMostTimeRatio),
                ratio <= kMostTimeRatio);
}

}  // namespace
}  // namespace nv::bench

int main() {
    unsetenv("LD_PRELOAD");
    nv::bench::measure();
}
