// nv-random-play: plays the whole library by chance, one game for each seed, and checks what must always hold.

#include <fmt/format.h>

#include "common/values.h"
#include "random_play/match.h"

namespace nv::random_play {
namespace {

constexpr int kUsageError = 2;

/// Only the folders of the games that fail are kept.
bool playAll(const platform::Path& folder, int firstSeed, int games, int actions) {
    int failures = 0;
    long played = 0;
    std::set<std::string> classes;
    for (int seed = firstSeed; seed < firstSeed + games; ++seed) {
        endIfAsked();
        const platform::Path own = folder / fmt::format("seed-{}", seed);
        const Match match(seed, actions, own);
        const bool passed = match.play();
        played += match.actionsPlayed();
        classes.merge(match.classesSeen());
        fmt::print("seed {}: {} after {} actions\n", seed, passed ? "passed" : "FAILED", match.actionsPlayed());
        if (passed) {
            std::filesystem::remove_all(own);
        } else {
            ++failures;
            fmt::print("{}", match.failureReport());
        }
    }
    fmt::print("{} actions, {} of {} games failed\nviews seen: {}\n", played, failures, games, fmt::join(classes, " "));
    endIfAsked();
    return failures == 0;
}

}  // namespace
}  // namespace nv::random_play

int main(int argc, char** argv) {
    const auto number = [&](int index) { return argc == 5 ? nv::sandbox::parseInteger(argv[index]).value_or(0) : 0; };
    if (std::min({number(2), number(3), number(4)}) < 1) {
        fmt::print(stderr, "usage: nv-random-play FOLDER FIRST_SEED GAMES ACTIONS_PER_GAME\n");
        return nv::random_play::kUsageError;
    }
    nv::random_play::holdRequestsToEnd();
    return nv::random_play::playAll(std::filesystem::absolute(argv[1]), number(2), number(3), number(4)) ? EXIT_SUCCESS
                                                                                                         : EXIT_FAILURE;
}
