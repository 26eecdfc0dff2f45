#include <gmock/gmock.h>

#include <string>

#include "support/sandbox_run.h"

namespace nv::test {
namespace {

// The game's own code that sees a finger, which Qt runs as we hand the game its touches inside a turn of ours, runs as
// alone: a signal that it raises there has run its handler by the time that raise() returns.
TEST(SandboxSignals, TheGamesCodeThatSeesOurTouchesRunsItsHandlersAtOnce) {
    std::string script = "down 1 400,300\n";
    for (int step = 1; step <= 20; ++step) {
        script += "frames 1\nmove 1 " + std::to_string(400 + step * 10) + ",300\n";
    }
    script += "frames 1\nup 1\nframes 2\n";
    const SandboxRun run = Sandbox({"--offline"}).play(script, {"--", NV_TOUCH_SIGNALS_GAME});
    ASSERT_TRUE(run.succeeded());
    EXPECT_THAT(run.log, testing::ContainsRegex("after finger 1: touches 0 of 2[0-9], mouse moves 0 of 2[0-9], "
                                                "filter calls 0 of [4-9][0-9]\n"));
}

}  // namespace
}  // namespace nv::test
