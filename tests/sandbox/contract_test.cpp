#include <gmock/gmock.h>

#include <QImage>

#include "support/sandbox_run.h"

namespace nv::test {
namespace {

using platform::Point;
using testing::HasSubstr;

TEST(SandboxContract, ABadOptionExitsWithTwoAndNamesTheReason) {
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[]{
        {{"--fast"}, "unknown option --fast"},
        {{"--screen", "wide"}, "--screen needs a size such as 1334x750, not wide"},
        {{"--screen", "0x10"}, "--screen needs"},
        {{"--controller", "wheel"}, "--controller needs"},
        {{"--system-version", "twelve"}, "--system-version needs"},
        {{"--bundle-id"}, "--bundle-id needs"},
        {{"--script", "absent.script"}, "cannot read absent.script"},
        {{"--home", "/dev/null/home"}, "--home: cannot make"},
        {{"--"}, "-- needs a program"},
        {{"--", "no-such-game"}, "cannot start no-such-game"},
    };
    for (const auto& [options, message] : cases) {
        const SandboxRun run = Sandbox(options).play("");
        EXPECT_EQ(run.exitStatus, 2) << message;
        EXPECT_THAT(run.log, HasSubstr(message));
        EXPECT_EQ(run.output, "");
    }
}

TEST(SandboxContract, AFailureNamesItsLineAndEndsTheScript) {
    const struct {
        const char* line;
        int status;
        const char* reason;
    } cases[]{
        {"jump", 2, "unknown command jump"},
        {"frames -1", 2, "expected a whole number"},
        {"frames 1 2", 2, "unexpected 2"},
        {"wait nan", 2, "expected a number of seconds"},
        {"stick left 0 256", 2, "expected a whole number from 0 to 255, not 256"},
        {"mouse 2048 0", 2, "expected a whole number from -2048 to 2047"},
        {"packet AC XY", 2, "expected hexadecimal bytes, not XY"},
        {"tap 10", 2, "expected a target"},
        {"type \"open", 2, "the closing quote is missing"},
        {"connect wheel", 2, "expected gamepad, keyboard or keypad"},
        {"press A", 2, "no controller has been connected"},
        {"up 1", 2, "finger 1 is not down"},
        {"tap @nothing", 1, "no visible view shows the picture nothing"},
        {"expect \"a # b\"", 1, "no visible view shows the text \"a # b\""},
    };
    for (const auto& [line, status, reason] : cases) {
        const SandboxRun run = Sandbox({"--offline"}).play(std::string("# A comment\n\n  ") + line + "\nmark later");
        EXPECT_EQ(run.exitStatus, status) << line;
        EXPECT_THAT(run.log, HasSubstr(std::string("line 3: ") + line + ": " + reason));
        EXPECT_TRUE(run.marks.empty()) << line;
    }
}

TEST(SandboxContract, FingersReachTheGameExactlyAndOnVirtualTime) {
    const SandboxRun run = Sandbox({"--offline"}).play(R"(
        wait 0.5          # thirty frames
        down a 700,400.25
        frames 3
        move a 700,400.25
        up a
        mark drag
        drag 600,300 700.5,290
        expect-no "nothing"
    )");
    ASSERT_TRUE(run.succeeded());
    EXPECT_TRUE(run.touchesAreBalanced());
    EXPECT_THAT(run.output, testing::ContainsRegex(
                                R"(^\{"event":"touch","frame":30,"id":[0-9]+,"phase":"began","x":700,"y":400.25\}
\{"event":"touch","frame":33,"id":[0-9]+,"phase":"ended","x":700,"y":400.25\}
\{"event":"mark","frame":33,"word":"drag"\}
)"));
    const auto drag = run.touchesBetween("drag");
    ASSERT_GE(drag.size(), 3U);
    EXPECT_EQ(drag.back().location - drag.front().location, (Point{100.5, -10}));
}

TEST(SandboxContract, AShotShowsTheGameAtItsCurrentSize) {
    const Sandbox sandbox({"--offline", "--screen", "812x375"});
    ASSERT_TRUE(sandbox.play("shot first.png\n resize 400x700\n shot more/second.png").succeeded());

    const QImage first(QString::fromStdString(sandbox.home() / "first.png"));
    const QImage second(QString::fromStdString(sandbox.home() / "more/second.png"));
    EXPECT_EQ(first.size(), QSize(812, 375));
    ASSERT_EQ(second.size(), QSize(400, 700));
    EXPECT_NE(second.pixelColor(200, 690), Qt::black);
}

TEST(SandboxContract, AHostedProgramCannotSpoilTheOutputOrPassForASuccess) {
    const std::string game = platform::helperProgram("nv-demo-game");
    const SandboxRun wrapped =
        Sandbox().play("mark here", {"--offline", "--", "sh", "-c", R"(echo noise; exec "$0")", game});
    EXPECT_TRUE(wrapped.succeeded());
    EXPECT_EQ(wrapped.output, "{\"event\":\"mark\",\"frame\":0,\"word\":\"here\"}\n");

    const SandboxRun quitter = Sandbox().play("mark here", {"--", "true"});
    EXPECT_EQ(quitter.exitStatus, 1);
    EXPECT_THAT(quitter.log, HasSubstr("the game has ended before the script"));
}

}  // namespace
}  // namespace nv::test
