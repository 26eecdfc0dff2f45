#include "platform/core/own_process.h"

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/core/system.h"
#include "support/process.h"
#include "support/temporary_home.h"

// This process stands for the game: it starts the programs itself, through the platform layer.
namespace nv::platform {
namespace {

using test::eventually;

constexpr int kStarts = 50;
/// For a program that has started to have ended, on a busy machine.
constexpr auto kMostEnding = std::chrono::seconds(10);
constexpr long kTickNanoseconds = 2'000'000;

/// The children of this process, as the system lists them, zombies among them, in order.
std::string children() {
    std::set<int> all;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "children");
        for (int child = 0; file >> child;) {
            all.insert(child);
        }
    }
    return fmt::format("{}", fmt::join(all, " "));
}

int descriptorCount() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

struct Placing {
    const char* name;
    bool reapsOrphans;
};

const Placing kPlacings[] = {{"AGame", false}, {"AGameThatReapsOrphans", true}};

void PrintTo(const Placing& placing, std::ostream* out) {
    *out << placing.name;
}

/// A game that adopts its descendants' orphans while this lives, as a game's launcher may.
class Adopting {
public:
    explicit Adopting(bool isOn) : isOn_(isOn) {
        if (isOn_) {
            prctl(PR_SET_CHILD_SUBREAPER, 1);
        }
    }
    Adopting(const Adopting&) = delete;
    Adopting& operator=(const Adopting&) = delete;
    ~Adopting() {
        if (isOn_) {
            prctl(PR_SET_CHILD_SUBREAPER, 0);
        }
    }

private:
    bool isOn_;
};

std::atomic<int> ticks = 0;

void onTick(int /*signal*/) {
    ++ticks;
}

/// A game's tick: SIGALRM, every 2 ms, to the main thread, whose handler lets system calls go on.
class Ticking {
public:
    Ticking() {
        struct sigaction action {};
        action.sa_handler = onTick;
        action.sa_flags = SA_RESTART;
        sigaction(SIGALRM, &action, &old_);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        timer_create(CLOCK_MONOTONIC, &event, &timer_);
        const itimerspec every{.it_interval = {0, kTickNanoseconds}, .it_value = {0, kTickNanoseconds}};
        timer_settime(timer_, 0, &every, nullptr);
    }
    Ticking(const Ticking&) = delete;
    Ticking& operator=(const Ticking&) = delete;
    ~Ticking() {
        timer_delete(timer_);
        sigaction(SIGALRM, &old_, nullptr);
    }

private:
    timer_t timer_{};
    struct sigaction old_ {};
};

class AStart : public testing::TestWithParam<Placing> {};

// A signal that comes while a program starts, as a game's tick does, neither fails the start nor leaves a descriptor
// or a process behind.
TEST_P(AStart, GoesOnThroughTheGamesSignals) {
    const Adopting adopting(GetParam().reapsOrphans);
    const std::string family = children();
    const int descriptors = descriptorCount();
    int started = 0;
    int firstError = 0;
    {
        const Ticking ticking;
        for (int start = 0; start < kStarts; ++start) {
            if (startOwnProcess({.program = NV_STARTED_PROGRAM})) {
                ++started;
            } else if (firstError == 0) {
                firstError = errno;
            }
        }
    }
    EXPECT_EQ(started, kStarts) << std::strerror(firstError);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(eventually([&] { return children() == family; }, kMostEnding)) << children();
    EXPECT_EQ(descriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Games, AStart, testing::ValuesIn(kPlacings),
                         [](const testing::TestParamInfo<Placing>& info) { return info.param.name; });

struct Whose {
    const char* name;
    enum { Ours, ThePlayers } whose;
};

const Whose kWhose[] = {{"OfOurs", Whose::Ours}, {"OfThePlayers", Whose::ThePlayers}};

void PrintTo(const Whose& whose, std::ostream* out) {
    *out << whose.name;
}

void onSignal(int /*signal*/) {}

/// What the game has set of its signals while this lives: it blocks some, ignores some and handles one.
class GamesSignals {
public:
    GamesSignals() {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &blocked, &oldMask_);
        struct sigaction ignoring {};
        ignoring.sa_handler = SIG_IGN;
        sigaction(SIGINT, &ignoring, &oldInterrupt_);
        sigaction(SIGPIPE, &ignoring, &oldPipe_);
        struct sigaction handling {};
        handling.sa_handler = onSignal;
        sigaction(SIGUSR2, &handling, &oldUser_);
    }
    GamesSignals(const GamesSignals&) = delete;
    GamesSignals& operator=(const GamesSignals&) = delete;
    ~GamesSignals() {
        sigaction(SIGUSR2, &oldUser_, nullptr);
        sigaction(SIGPIPE, &oldPipe_, nullptr);
        sigaction(SIGINT, &oldInterrupt_, nullptr);
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }

private:
    sigset_t oldMask_{};
    struct sigaction oldInterrupt_ {};
    struct sigaction oldPipe_ {};
    struct sigaction oldUser_ {};
};

/// Sets a variable of this process's environment while this lives.
class Variable {
public:
    Variable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    ~Variable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AStartedProgram : public testing::TestWithParam<std::tuple<Whose, Placing>> {};

// A program of ours, and the player's browser that a link opens, have a session and a process group of their own, so
// that no signal for the game's reaches them, and every signal as the system sets it: the game's mask and what it
// ignores are the game's.
TEST_P(AStartedProgram, HasNothingOfTheGamesSignalsOrSession) {
    const auto& [whose, placing] = GetParam();
    const test::TemporaryFolder folder;
    const Path report = folder.path() / "report";
    const Adopting adopting(placing.reapsOrphans);
    const std::string family = children();
    {
        const GamesSignals signals;
        if (whose.whose == Whose::Ours) {
            EXPECT_TRUE(startOwnProcess(
                {.program = NV_STARTED_PROGRAM, .environment = {"STARTED_PROGRAM_REPORT=" + report.string()}}))
                << std::strerror(errno);
        } else {
            std::filesystem::create_symlink(NV_STARTED_PROGRAM, folder.path() / "xdg-open");
            const Variable path("PATH", folder.path().string() + ":" + std::getenv("PATH"));
            const Variable reporting("STARTED_PROGRAM_REPORT", report.string());
            EXPECT_TRUE(openUrl("https://example.invalid/"));
        }
    }
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(report); }, kMostEnding));
    EXPECT_EQ(folder.read("report"), "session: its own\ngroup: its own\nblocked: none\nignored: none\n");
    EXPECT_TRUE(eventually([&] { return children() == family; }, kMostEnding)) << children();
}

INSTANTIATE_TEST_SUITE_P(Programs, AStartedProgram,
                         testing::Combine(testing::ValuesIn(kWhose), testing::ValuesIn(kPlacings)),
                         [](const testing::TestParamInfo<AStartedProgram::ParamType>& info) {
                             return fmt::format("{}In{}", std::get<0>(info.param).name, std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace nv::platform
