#include <gmock/gmock.h>

#include "platform/core/environment.h"
#include "support/process.h"

namespace nv::test {
namespace {

class RandomPlay : public testing::TestWithParam<const char*> {};

TEST_P(RandomPlay, BreaksNoRule) {
    // In the working folder, where a game that fails stays to be replayed.
    Process player({platform::helperProgram("nv-random-play"), "random-play", GetParam(), "1", "3000"});

    EXPECT_EQ(player.wait(), 0) << player.output() << player.log();
    EXPECT_THAT(player.output(), testing::HasSubstr(" NVCFGFloatingKeyProperty ")) << "the player does not get far";
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomPlay, testing::Values("1", "2", "3"), [](const auto& seed) { return seed.param; });

}  // namespace
}  // namespace nv::test
