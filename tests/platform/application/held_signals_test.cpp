#include <gmock/gmock.h>

#include <string>

#include "platform/core/environment.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

struct Moment {
    const char* name;
    const char* way;
    int status;
    /// What the game says alone; null where it has none of our work, as for our stop, and empty where what it says
    /// depends on the machine, and through nv-keymap it must say the same.
    const char* alone;
    /// What it says through nv-keymap, where a use of ours holds the handlers that would interrupt it; null for the
    /// same.
    const char* joined;
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class HeldSignals : public testing::TestWithParam<Moment> {};

// A game's handler that would interrupt a use of Qt of ours on the main thread, or our stop on the thread that leaves,
// runs once that work is done, or Qt hands an event on inside it, as the kernel would deliver the signal then: on its
// own thread, with its own information, mask and flags, real-time ones each in their order and standard ones merged as
// pending ones merge. The game's own code never runs held, nor does another thread's handler. Its exit() ends the game
// with its status and never returns, and its jump out leaves nothing of ours behind. Everything else is as alone: a
// query names the game's own handler whatever two threads or a vfork child do at once, and the handler runs on the
// kernel's own frame, on a stack that nothing of ours has written.
TEST_P(HeldSignals, RunAsTheKernelWouldDeliverThemOnceOurWorkIsDone) {
    const TemporaryFolder home;
    // A handler's jump out of Qt's code that hands an event on leaves what those frames hold, as it would alone.
    const Process::Setup setup{.environment = {{"HOME", home.path()},
                                               {"XDG_DATA_HOME", home.path()},
                                               {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}};
    Process joined({platform::helperProgram("nv-keymap"), NV_HELD_SIGNALS, GetParam().way}, setup);
    std::string alonesOwn;
    if (GetParam().alone) {
        Process alone({NV_HELD_SIGNALS, GetParam().way}, setup);
        EXPECT_EQ(alone.wait(), GetParam().status) << alone.log();
        alonesOwn = alone.output();
        if (*GetParam().alone != '\0') {
            EXPECT_EQ(alonesOwn, GetParam().alone);
        }
    }
    EXPECT_EQ(joined.wait(), GetParam().status) << joined.log();
    EXPECT_EQ(joined.output(), GetParam().joined           ? GetParam().joined
                               : *GetParam().alone != '\0' ? GetParam().alone
                                                           : alonesOwn);
}

const Moment kMoments[] = {
    {"InsideAUseRunAsItEnds", "held", 0,
     "in the use: informed 1 with 42 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 2\n"
     "after the use: informed 1 with 42 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 2\n",
     "in the use: informed 0 with 0 by another, on the main thread 0, SIGUSR2 blocked 0; plain 0\n"
     "after the use: informed 1 with 42 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 1\n"},
    {"ResetOnceHandledRunsOnce", "reset-while-held", 0,
     "in the use: informed 1 with 7 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 0\n"
     "after the use: informed 1 with 7 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 0\n"
     "then the default, flags 0x80000004\n",
     "in the use: informed 0 with 0 by another, on the main thread 0, SIGUSR2 blocked 0; plain 0\n"
     "after the use: informed 1 with 7 by sigqueue, on the main thread 1, SIGUSR2 blocked 1; plain 0\n"
     "then the default, flags 0x80000004\n"},
    {"ManyLoseNoneAndKeepTheirInformationAndOrder", "many-held", 0, nullptr,
     "in the use: 0 real-time, 0 standard, 0 terminations\n"
     "after it: 100 real-time, 100 of them in order and queued 100, standard at least once, 1 terminations\n"},
    {"TheGamesCodeThatQtRunsInsideAUseRunsUnheld", "game-code-in-use", 0,
     "the game's filter, as Qt hands an event on inside our use: informed 1 with 1 by sigqueue, on the main thread 1, "
     "SIGUSR2 blocked 1; plain 0\n"
     "its raise() returns after the handler: 1\n"
     "then its object's raise() too: 2\n"
     "a one-shot handler that it raises is reset: 1\n"
     "its sigsuspend() wakes for another thread's signal: 1\n"
     "in ours, which it has Qt call: 4\n"
     "back in the game's code: 4\n",
     "the game's filter, as Qt hands an event on inside our use: informed 1 with 1 by sigqueue, on the main thread 1, "
     "SIGUSR2 blocked 1; plain 0\n"
     "its raise() returns after the handler: 1\n"
     "then its object's raise() too: 2\n"
     "a one-shot handler that it raises is reset: 1\n"
     "its sigsuspend() wakes for another thread's signal: 1\n"
     "in ours, which it has Qt call: 3\n"
     "back in the game's code: 4\n"},
    {"ExitFromAHandlerNeverReturns", "exit-from-handler", 3, "the game's exit handler\n",
     "in the use\nthe game's exit handler\n"},
    {"ExitFromARaisedSignalsHandlerNeverReturns", "raise-from-handler", 4, "", "in the use\n"},
    {"AJumpOutLeavesNoUseBehindForALaterSignal", "jump-then-signal", 5,
     "jumped out\nthen a signal runs its handler at once: 1\nand one that comes inside a later use: 2\n"
     "a thread that the game starts later blocks SIGTERM: 0\n",
     "in the use\njumped out\nthen a signal runs its handler at once: 1\nand one that comes inside a later use: 1\n"
     "a thread that the game starts later blocks SIGTERM: 0\n"},
    {"AJumpOutLeavesNoUseBehindForALaterExit", "jump-then-exit", 6,
     "jumped out\nthen a signal runs its handler at once: 1\nand one that comes inside a later use: 2\n"
     "a thread that the game starts later blocks SIGTERM: 0\n",
     "in the use\njumped out\nthen a signal runs its handler at once: 1\nand one that comes inside a later use: 1\n"
     "a thread that the game starts later blocks SIGTERM: 0\n"},
    {"OnAnotherThreadRunAtOnceWhileOurStopRuns", "held-by-stop", 3, nullptr,
     "the handler ran in our stop\nthen the handler ran 1 times on its thread\n"},
    {"OnTheLeavingThreadRunThereAfterOurStopAsTheySentIt", "held-on-leaver", 3, nullptr,
     "our stop ends\nthen the handler ran on the leaving thread 1, from kill() 1\n"},
    {"ASecondExitWaitsForTheFirstToEndTheGame", "second-exit", 3, nullptr,
     "another thread calls exit()\nour stop ends\nthe game's exit handler\n"},
    {"AForkedChildHasNoneOfItsParents", "fork-while-held", 0,
     "the child, in the use: 2\nthe child, after it: 2\nthe child at its exit: 2\n"
     "the parent, after it: 1, the child left with 0\nthe parent at its exit: 1\n",
     "the child, in the use: 0\nthe child, after it: 1\nthe child at its exit: 1\n"
     "the parent, after it: 1, the child left with 0\nthe parent at its exit: 1\n"},
    {"SetByTwoThreadsAtOnceAreAsTheQueryNamesThem", "racing-handlers", 0,
     "of 20000 races: 0 queries named another function, 0 signals ran another, 0 under the other's mask\n"},
    {"OutliveAVforkChildThatSetsTheDefault", "vfork-child", 0, "after the child: the handler, ran 1\n"},
    {"RunOnTheKernelsFrameOnAnAlternateStack", "alternate-stack", 0,
     "the handler returned, to the kernel's restorer 1\n"},
    {"FindTheirStackAsAlone", "stack-untouched", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Moments, HeldSignals, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::test
