#include <fmt/core.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/environment.h"
#include "support/private_bus.h"
#include "support/process.h"
#include "support/temporary_home.h"
#include "with_probe.h"

namespace nv::test {
namespace {

/// A control group of its own that lets its processes have that many tasks in all, threads among them, as a
/// container's limit does. Root may make one where the system keeps the groups of its pids controller.
class TaskLimit {
public:
    /// Without a limit, for a program that sets one itself.
    explicit TaskLimit(std::optional<int> tasks = std::nullopt) {
        for (const char* root : {"/sys/fs/cgroup/pids", "/sys/fs/cgroup"}) {
            const platform::Path group =
                platform::Path(root) / fmt::format("nv-task-limit-{}-{}", getpid(), ++madeInProcess);
            std::error_code error;
            if (geteuid() != 0 || !std::filesystem::exists(platform::Path(root) / "cgroup.procs") ||
                !std::filesystem::create_directory(group, error)) {
                continue;
            }
            if (tasks) {
                std::ofstream(group / "pids.max") << *tasks;
            }
            if (std::filesystem::exists(group / "pids.max")) {
                group_ = group;
                return;
            }
            std::filesystem::remove(group, error);
        }
    }
    TaskLimit(const TaskLimit&) = delete;
    TaskLimit& operator=(const TaskLimit&) = delete;
    /// Once the processes of ours that end with the game have ended too.
    ~TaskLimit() {
        if (group_) {
            eventually(
                [&] {
                    std::error_code error;
                    return std::filesystem::remove(*group_, error) || error == std::errc::no_such_file_or_directory;
                },
                std::chrono::seconds(10));
        }
    }

    bool isMade() const { return group_.has_value(); }
    const platform::Path& folder() const { return *group_; }

    /// The command, started from a shell that joins the group and becomes the command.
    std::vector<std::string> within(std::vector<std::string> command) const {
        command.insert(command.begin(),
                       {"sh", "-c", "echo $$ >\"$0\" && exec \"$@\"", (*group_ / "cgroup.procs").string()});
        return command;
    }

private:
    static inline int madeInProcess = 0;
    std::optional<platform::Path> group_;
};

/// As in the leaving game's tests: every service at an address that no name server knows.
std::string deploymentNamingServices() {
    return R"({"services": {"api": "https://services.invalid", "data": "https://services.invalid"}})";
}

struct Limit {
    const char* name;
    /// The leaving game's own are its main thread and the one that watches that it ends.
    int tasks;
    bool namesServices;
    /// Where there is one, our first thread asks it to keep the screen on, before Bluetooth starts.
    bool hasSessionBus;
    /// What the one line of ours says that the system would not make.
    const char* unmade;
};

void PrintTo(const Limit& limit, std::ostream* out) {
    *out << limit.name;
}

class UnderATaskLimit : public testing::TestWithParam<Limit> {};

// Where the system makes no more tasks than the game needs alone, or than our start needs too, the first thread or
// process of ours that it will not make stops our part: the game plays and ends as alone, with one line of ours that
// says why, and nothing of Qt's about the thread that it could not make.
TEST_P(UnderATaskLimit, TheGamePlaysAndEndsAsAloneWithOneLineOfOurs) {
    const TaskLimit aloneLimit(GetParam().tasks);
    const TaskLimit joinedLimit(GetParam().tasks);
    if (!aloneLimit.isMade() || !joinedLimit.isMade()) {
        GTEST_SKIP() << "only root can limit the tasks of a control group of its own";
    }
    const TemporaryFolder home;
    if (GetParam().namesServices) {
        home.write("data/NVKeymappingHelper/leaving-game/deployment.json", deploymentNamingServices());
    }
    // What our first start in a home makes and says so.
    for (const char* folder : {"Documents/cfg", "Documents/tmp"}) {
        std::filesystem::create_directories(home.path() / "data/NVKeymappingHelper/leaving-game" / folder);
    }
    const Process::Setup setup =
        playedIn(home, {.environment = {{"DBUS_SESSION_BUS_ADDRESS",
                                         GetParam().hasSessionBus ? busAddress(home.path() / "no-session-bus") : ""}}});
    const std::vector<std::string> game = {NV_LEAVING_GAME, "exit", "3000000"};
    Process alone(aloneLimit.within(game), setup);
    std::vector<std::string> launched = game;
    launched.insert(launched.begin(), platform::helperProgram("nv-keymap"));
    Process joined(joinedLimit.within(launched), setup);

    EXPECT_EQ(alone.wait(), 0) << alone.log();
    EXPECT_EQ(joined.wait(), 0) << joined.log();
    EXPECT_EQ(joined.output(), alone.output());
    EXPECT_EQ(alone.log(), "");
    EXPECT_EQ(joined.log(), fmt::format("[NVKeymappingHelper] stops in this game, which plays on without it: the "
                                        "system would not make {}\n",
                                        GetParam().unmade));
}

const Limit kLimits[] = {
    {"AtTheGamesOwn", 2, false, false, "Qt's thread for our buses"},
    {"AtTheGamesOwnWithASessionBus", 2, false, true, "a thread of ours: Resource temporarily unavailable"},
    {"AtTheGamesOwnAndTheBus", 3, true, false, "a process of ours: Resource temporarily unavailable"},
    {"AtTheGamesOwnTheBusAndNvProxy", 5, true, false, "a thread of ours: Resource temporarily unavailable"},
};

INSTANTIATE_TEST_SUITE_P(Limits, UnderATaskLimit, testing::ValuesIn(kLimits),
                         [](const testing::TestParamInfo<Limit>& info) { return info.param.name; });

struct Work {
    const char* way;
    const char* unmade;
};

void PrintTo(const Work& work, std::ostream* out) {
    *out << work.way;
}

class OurWorkUnderATaskLimit : public testing::TestWithParam<Work> {};

// Where the system makes no more tasks for a program on the platform layer than it has, work of ours that needs a
// thread of Qt's stops our part at once, in one line of ours, and the work's end never comes back.
TEST_P(OurWorkUnderATaskLimit, StopsOurPartInOneLine) {
    const TaskLimit limit;
    if (!limit.isMade()) {
        GTEST_SKIP() << "only root can limit the tasks of a control group of its own";
    }
    const TemporaryFolder home;
    Process program(limit.within({NV_LIMITED_PROGRAM, GetParam().way, limit.folder()}),
                    {.environment = {{"XDG_RUNTIME_DIR", home.path()},
                                     {"HOME", home.path()},
                                     {"QT_QPA_PLATFORM", "offscreen"},
                                     {"ASAN_OPTIONS", "detect_leaks=0"}}});
    EXPECT_EQ(program.wait(), 0) << program.log();
    EXPECT_EQ(program.output(), "withdrawn\n");
    EXPECT_EQ(program.log(), fmt::format("[NVKeymappingHelper] stops in this game, which plays on without it: the "
                                         "system would not make {}\n",
                                         GetParam().unmade));
}

const Work kWork[] = {
    {"pool", "a thread for a pool of ours"},
    {"connections", "Qt's thread for our connections"},
};

INSTANTIATE_TEST_SUITE_P(Ways, OurWorkUnderATaskLimit, testing::ValuesIn(kWork),
                         [](const testing::TestParamInfo<Work>& info) { return info.param.way; });

// The engine that draws our pages ends without a word where the system makes it none of the many threads and processes
// that it needs: our part stops in one line, and the game plays and ends as alone.
TEST(APageUnderATaskLimit, StopsOurPartInOneLine) {
    /// Room for the game, our start and nv-web's, but not for the engine's.
    constexpr int kTasks = 12;
    const TaskLimit aloneLimit(kTasks);
    const TaskLimit joinedLimit(kTasks);
    if (!aloneLimit.isMade() || !joinedLimit.isMade()) {
        GTEST_SKIP() << "only root can limit the tasks of a control group of its own";
    }
    const TemporaryFolder home;
    Process::Setup setup = withProbe(NV_PAGE_PROBE_LIBRARY);
    setup.environment["DBUS_SESSION_BUS_ADDRESS"] = "";
    setup = playedIn(home, std::move(setup));
    Process::Setup aloneSetup = setup;
    for (const char* variable : {"LD_PRELOAD", "LD_LIBRARY_PATH"}) {
        aloneSetup.environment.erase(variable);
    }
    const std::vector<std::string> game = {NV_LEAVING_GAME, "exit", "5000000"};
    Process alone(aloneLimit.within(game), aloneSetup);
    Process joined(joinedLimit.within(game), setup);

    EXPECT_EQ(alone.wait(), 0) << alone.log();
    EXPECT_EQ(joined.wait(), 0) << joined.log();
    EXPECT_EQ(joined.output(), alone.output());
    // The probe's request may end before the page's engine does.
    std::string ours;
    std::istringstream lines(joined.log());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("[NVKeymappingHelper] page probe: ")) {
            ours += line + '\n';
        }
    }
    EXPECT_EQ(ours,
              "[NVKeymappingHelper] stops in this game, which plays on without it: the system would not make a thread "
              "or a process for nv-web\n");
}

}  // namespace
}  // namespace nv::test
