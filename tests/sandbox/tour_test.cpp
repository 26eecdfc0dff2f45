#include "support/sandbox_run.h"

namespace nv::test {
namespace {

TEST(Tour, PlaysToItsEndAndLeavesScreenshots) {
    const Sandbox sandbox;
    const SandboxRun run = sandbox.play("", {"--script", NV_TOUR_SCRIPT});

    ASSERT_TRUE(run.succeeded());
    EXPECT_FALSE(run.touches.empty());
    EXPECT_TRUE(run.touchesAreBalanced());
    EXPECT_TRUE(sandbox.readFile("5-editor.png"));
}

}  // namespace
}  // namespace nv::test
