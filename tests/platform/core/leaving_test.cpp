#include "platform/core/leaving.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace nv::platform {
namespace {

using Clock = std::chrono::steady_clock;

/// How long the other use lasts once the thread has begun to leave.
constexpr std::chrono::milliseconds kOtherUse(200);
/// Well under what an exit() waits at most for the others' uses.
constexpr std::chrono::milliseconds kMostLeaving(1000);
constexpr std::chrono::seconds kMostLife(10);

struct Others {
    const char* name;
    /// The uses under way on the thread that calls exit().
    int ownUses;
    bool isOnMainThread;
};

void PrintTo(const Others& others, std::ostream* out) {
    *out << others.name;
}

std::atomic<bool> hasOtherUseBegun = false;
std::atomic<bool> hasOtherUseEnded = false;
std::atomic<Clock::rep> exitIsCalled = 0;

/// Registered before our stop, so exit() runs it after our stop: it ends the process with 0 when the stop has waited
/// for the other use and no longer.
void reportLeaving() {
    const auto leaving = Clock::now() - Clock::time_point(Clock::duration(exitIsCalled.load()));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(leaving).count();
    std::fprintf(stderr, "left %lld ms after exit(), with the other use %s\n", static_cast<long long>(milliseconds),
                 hasOtherUseEnded ? "ended" : "under way");
    _exit(hasOtherUseEnded && leaving < kMostLeaving ? EXIT_SUCCESS : EXIT_FAILURE);
}

void useAWhile() {
    const UseOfQt use;
    hasOtherUseBegun = true;
    std::this_thread::sleep_for(kOtherUse);
    hasOtherUseEnded = true;
}

/// Calls exit() in uses of its own, once the other use has begun.
void leaveInOwnUses(int count) {
    std::array<std::optional<UseOfQt>, 2> own;
    for (int use = 0; use < count; ++use) {
        own.at(use).emplace();
    }
    while (!hasOtherUseBegun) {
        std::this_thread::yield();
    }
    exitIsCalled = Clock::now().time_since_epoch().count();
    std::exit(EXIT_SUCCESS);
}

void leaveWhileOthersUse(const Others& others) {
    std::atexit(reportLeaving);
    prepareForLeaving();
    if (others.isOnMainThread) {
        std::thread(leaveInOwnUses, others.ownUses).detach();
        useAWhile();
    } else {
        std::thread(useAWhile).detach();
        std::thread(leaveInOwnUses, others.ownUses).detach();
    }
    std::this_thread::sleep_for(kMostLife);
}

class LeavingWithOwnUses : public testing::TestWithParam<Others> {};

// A thread that calls exit() from within uses of Qt of its own waits for those under way on the other threads, and
// goes on as soon as the last of them ends, not once its wait has run out.
TEST_P(LeavingWithOwnUses, GoesOnAsTheOthersEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(leaveWhileOthersUse(GetParam()), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

const Others kOthers[] = {
    {"AnotherThreads", 1, false},
    {"AnotherThreadsWithTwoOwn", 2, false},
    {"TheMainThreads", 1, true},
};

INSTANTIATE_TEST_SUITE_P(Uses, LeavingWithOwnUses, testing::ValuesIn(kOthers),
                         [](const testing::TestParamInfo<Others>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::platform
