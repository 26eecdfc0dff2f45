// nv-random-play: plays the whole library by chance, one game for each seed, and checks what must always hold.

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/values.h"
#include "random_play/match.h"

namespace nv::random_play {
namespace {

constexpr int kUsageError = 2;
constexpr const char* kUsage = R"(usage: nv-random-play [--exit-from-thread] FOLDER FIRST_SEED GAMES ACTIONS_PER_GAME

Plays the library by chance in GAMES games, one for each seed from FIRST_SEED on, each of about ACTIONS_PER_GAME
actions, and checks what must always hold. The folders of the games that fail are kept in FOLDER.

  --exit-from-thread  in each game, after an action that the seed chooses, a thread of the game's own calls exit()
                      while the player plays on: the game must end with status 0, and the game's window must get
                      no touch out of order until it has
  --help              says this
)";

/// Only the folders of the games that fail are kept.
bool playAll(const platform::Path& folder, int firstSeed, int games, int actions, bool exitsFromThread) {
    int failures = 0;
    long played = 0;
    std::set<std::string> classes;
    for (int seed = firstSeed; seed < firstSeed + games; ++seed) {
        endIfAsked();
        const platform::Path own = folder / fmt::format("seed-{}", seed);
        const Match match(seed, actions, exitsFromThread, own);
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
    std::vector<std::string_view> words(argv + 1, argv + argc);
    if (std::ranges::find(words, "--help") != words.end()) {
        fmt::print("{}", nv::random_play::kUsage);
        return EXIT_SUCCESS;
    }
    const auto option = std::ranges::find(words, "--exit-from-thread");
    const bool exitsFromThread = option != words.end();
    if (exitsFromThread) {
        words.erase(option);
    }
    const auto number = [&](std::size_t index) {
        return words.size() == 4 ? nv::sandbox::parseInteger(words[index]).value_or(0) : 0;
    };
    if (std::min({number(1), number(2), number(3)}) < 1) {
        fmt::print(stderr, "{}", nv::random_play::kUsage);
        return nv::random_play::kUsageError;
    }
    nv::random_play::holdRequestsToEnd();
    const bool passed =
        nv::random_play::playAll(std::filesystem::absolute(words[0]), number(1), number(2), number(3), exitsFromThread);
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}
