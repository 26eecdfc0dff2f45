#include <fmt/core.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/environment.h"
#include "support/private_bus.h"
#include "support/process.h"
#include "support/temporary_home.h"
#include "with_probe.h"

namespace nv::test {
namespace {

using Programs = std::vector<std::pair<int, std::string>>;

/// For a process that a SIGKILL has ended to be gone, on a busy machine.
constexpr auto kMostEnding = std::chrono::seconds(10);
/// For the game to be done starting a process of ours, on a busy machine.
constexpr auto kMostStarting = std::chrono::seconds(10);

/// Empty for a process that has gone meanwhile, whose file the C++ library fails to read with an exception.
std::string procFile(const std::string& path) {
    try {
        std::ifstream file("/proc/" + path);
        return {std::istreambuf_iterator<char>(file), {}};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

/// Gone, or a zombie that waits for its parent.
bool hasEnded(int process) {
    const std::string stat = procFile(std::to_string(process) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || stat.compare(name, 3, ") Z") == 0;
}

/// Ours, and any child of the game's that runs a program of ours.
Programs oursOf(int game) {
    Programs ours = processesOfOurs(game);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", game), error)) {
        std::istringstream children(
            procFile(fmt::format("{}/task/{}/children", game, task.path().filename().string())));
        for (int child = 0; children >> child;) {
            const std::string program =
                std::filesystem::read_symlink(fmt::format("/proc/{}/exe", child), error).filename().string();
            if (program.starts_with("nv-")) {
                ours.emplace_back(child, program);
            }
        }
    }
    return ours;
}

std::set<std::string> programsOf(const Programs& ours) {
    std::set<std::string> programs;
    for (const auto& [process, program] : ours) {
        programs.insert(program);
    }
    return programs;
}

/// The pipes and sockets that the process holds, as the system names them.
std::set<std::string> channelsOf(int process) {
    std::set<std::string> channels;
    std::error_code error;
    for (const auto& descriptor : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", process), error)) {
        const std::string target = std::filesystem::read_symlink(descriptor.path(), error).string();
        if (target.starts_with("pipe:") || target.starts_with("socket:")) {
            channels.insert(target);
        }
    }
    return channels;
}

/// What each of ours holds of the game's, a line each.
std::string sharedChannels(int game, const Programs& ours) {
    const std::set<std::string> games = channelsOf(game);
    std::string shared;
    for (const auto& [process, program] : ours) {
        for (const std::string& channel : channelsOf(process)) {
            if (games.contains(channel)) {
                shared += fmt::format("{} holds the game's {}\n", program, channel);
            }
        }
    }
    return shared;
}

std::vector<int> childrenOf(int process) {
    std::vector<int> children;
    std::istringstream list(procFile(fmt::format("{}/task/{}/children", process, process)));
    for (int child = 0; list >> child;) {
        children.push_back(child);
    }
    return children;
}

/// What the game says, without what differs from one run to the next.
std::string verdict(const std::string& output) {
    std::istringstream lines(output);
    std::string said;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("pipe:[")) {
            said += line + "\n";
        }
    }
    return said;
}

struct Start {
    const char* name;
    /// Through the launcher, with the probe of our pages, or alone.
    enum { Alone, Launched, WithAPage } how;
    /// What must be at work while the game looks.
    std::set<std::string> programs;
};

const Start kStarts[] = {
    {"alone", Start::Alone, {}},
    {"through nv-keymap", Start::Launched, {"nv-proxy"}},
    {"with a page open", Start::WithAPage, {"nv-proxy", "nv-web"}},
};

/// As a player starts a game, at home, where our requests go to a service.
Process::Setup setupOf(const Start& start, const TemporaryFolder& home) {
    home.write("data/NVKeymappingHelper/family-game/deployment.json",
               R"({"services": {"api": "https://services.invalid"}})");
    return playedIn(home, start.how == Start::WithAPage ? withProbe(NV_PAGE_PROBE_LIBRARY) : Process::Setup{});
}

/// Where the game stands among the system's processes.
struct Placing {
    const char* name;
    enum { Plain, ReapingOrphans, FirstOfItsNamespace } how;
};

const Placing kPlacings[] = {
    {"", Placing::Plain},
    {"ThatReapsOrphans", Placing::ReapingOrphans},
    // As in a container without an init.
    {"ThatIsTheFirstOfItsNamespace", Placing::FirstOfItsNamespace},
};

void PrintTo(const Placing& placing, std::ostream* out) {
    *out << (*placing.name != '\0' ? placing.name : "Plain");
}

const std::vector<std::string> kOwnNamespace{"unshare", "--user",       "--map-root-user", "--pid",
                                             "--fork",  "--mount-proc", "--kill-child"};

/// Whether this system lets a player give a program a PID namespace of its own.
bool hasOwnNamespaces() {
    static const bool has = [] {
        std::vector<std::string> command = kOwnNamespace;
        command.emplace_back("true");
        return Process(command).wait() == 0;
    }();
    return has;
}

std::vector<std::string> commandOf(const Start& start, const std::string& way, const TemporaryFolder& meeting) {
    std::vector<std::string> command{NV_FAMILY_GAME, way, meeting.path()};
    if (start.how == Start::Launched) {
        command.insert(command.begin(), platform::helperProgram("nv-keymap"));
    }
    return command;
}

/// The game placed so, with what the setup preloads for the game alone, not for the namespace's starter.
std::vector<std::string> placedCommandOf(const Start& start, const std::string& way, const TemporaryFolder& meeting,
                                         const Placing& placing, Process::Setup& setup) {
    std::vector<std::string> command = commandOf(start, way, meeting);
    if (placing.how == Placing::ReapingOrphans) {
        command.emplace_back("reaps-orphans");
    }
    if (placing.how == Placing::FirstOfItsNamespace) {
        std::vector<std::string> starter = kOwnNamespace;
        starter.emplace_back("env");
        for (const char* variable : {"LD_PRELOAD", "LD_LIBRARY_PATH"}) {
            if (const auto found = setup.environment.find(variable); found != setup.environment.end()) {
                starter.push_back(fmt::format("{}={}", variable, found->second));
                setup.environment.erase(found);
            }
        }
        command.insert(command.begin(), starter.begin(), starter.end());
    }
    return command;
}

/// The game's own process, which the namespace's starter has as its child.
int gameOf(Process& process, const Placing& placing) {
    if (placing.how != Placing::FirstOfItsNamespace) {
        return process.id();
    }
    std::vector<int> children;
    eventually([&] { return !(children = childrenOf(process.id())).empty() || process.hasEnded(); });
    return children.empty() ? process.id() : children.front();
}

struct Family {
    const char* name;
    /// The family game's way.
    const char* way;
    /// Whether the test kills our processes before the game looks, as when they end by themselves.
    bool isOursKilledFirst;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

class OwnProcesses : public testing::TestWithParam<std::tuple<Family, Placing>> {};

// The game sees its family as alone, however many processes of ours are at work: wait() reaps its own children and
// then fails, its handler of SIGCHLD hears only of its own, and a pipe whose write end it closes ends for its reader,
// since no process of ours holds a descriptor of the game's. Its memory stays its own: no copy of it is made. So it
// is in a game that adopts orphans, where the programs of ours and what they leave must not become its children.
TEST_P(OwnProcesses, LeaveTheGamesFamilyAsAlone) {
    const auto& [family, placing] = GetParam();
    if (placing.how == Placing::FirstOfItsNamespace && !hasOwnNamespaces()) {
        GTEST_SKIP() << "this system gives a player no PID namespace";
    }
    std::string alone;
    int aloneStatus = -1;
    for (const Start& start : kStarts) {
        const TemporaryFolder home;
        const TemporaryFolder meeting;
        Process::Setup setup = setupOf(start, home);
        Process game(placedCommandOf(start, family.way, meeting, placing, setup), setup);
        const std::string named = fmt::format("{}{}, {}", family.name, placing.name, start.name);
        ASSERT_TRUE(eventually([&] { return game.output().find("ready") != std::string::npos || game.hasEnded(); }))
            << named << "\n"
            << game.log();
        const int own = gameOf(game, placing);
        ASSERT_TRUE(eventually([&] { return programsOf(oursOf(own)) == start.programs || game.hasEnded(); }))
            << named << "\n"
            << game.log();
        const Programs ours = oursOf(own);
        // The game holds the end of ours, for a moment, while it starts it.
        EXPECT_TRUE(eventually([&] { return sharedChannels(own, ours).empty(); }, kMostStarting))
            << named << ":\n"
            << sharedChannels(own, ours);
        if (family.isOursKilledFirst) {
            for (const auto& [process, program] : ours) {
                kill(process, SIGKILL);
            }
            EXPECT_TRUE(eventually([&] {
                return std::ranges::all_of(ours, [](const auto& process) { return hasEnded(process.first); });
            }));
        }
        meeting.write("go", "");
        const int status = game.wait();
        if (start.how == Start::Alone) {
            alone = verdict(game.output());
            aloneStatus = status;
            continue;
        }
        EXPECT_EQ(verdict(game.output()), alone) << named << "\n" << game.log();
        EXPECT_EQ(status, aloneStatus) << named << "\n" << game.log();
    }
}

const Family kFamilies[] = {
    {"AGameThatWaitsForAllItsChildren", "wait", false},
    {"AHandlerOfSigchld", "sigchld", true},
    {"APipeThatTheGameCloses", "pipe", false},
    {"TheGamesMemory", "memory", false},
};

INSTANTIATE_TEST_SUITE_P(Families, OwnProcesses,
                         testing::Combine(testing::ValuesIn(kFamilies), testing::ValuesIn(kPlacings)),
                         [](const testing::TestParamInfo<OwnProcesses::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// However the game ends, killed too, and while a child that it has forked still holds what it held, our processes end
// with it, in a game that adopts orphans too.
TEST(OwnProcessesOfAKilledGame, EndWithIt) {
    for (const Placing& placing : {kPlacings[0], kPlacings[1]}) {
        for (const Start& start : kStarts) {
            if (start.how == Start::Alone) {
                continue;
            }
            const TemporaryFolder home;
            const TemporaryFolder meeting;
            const std::string named = fmt::format("{}{}", start.name, placing.name);
            Process::Setup setup = setupOf(start, home);
            Process game(placedCommandOf(start, "play", meeting, placing, setup), setup);
            ASSERT_TRUE(eventually([&] { return programsOf(oursOf(game.id())) == start.programs || game.hasEnded(); }))
                << named << "\n"
                << game.log();
            const Programs ours = oursOf(game.id());
            meeting.write("go", "");
            ASSERT_TRUE(eventually([&] {
                return game.output().find("playing") != std::string::npos || game.hasEnded();
            })) << named
                << "\n"
                << game.log();
            const std::vector<int> children = childrenOf(game.id());
            kill(game.id(), SIGKILL);
            EXPECT_EQ(game.wait(), 128 + SIGKILL);
            EXPECT_TRUE(eventually(
                [&] { return std::ranges::all_of(ours, [](const auto& process) { return hasEnded(process.first); }); },
                kMostEnding))
                << named;
            for (const int child : children) {
                kill(child, SIGKILL);
            }
        }
    }
}

/// The game's copies that start programs: its children whose end the kernel signals to nobody.
std::vector<int> copiesOf(int game) {
    constexpr int kExitSignalField = 38;
    std::vector<int> copies;
    for (const int child : childrenOf(game)) {
        const std::string stat = procFile(fmt::format("{}/stat", child));
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int index = 3; index <= kExitSignalField && fields >> field; ++index) {
        }
        if (field == "0") {
            copies.push_back(child);
        }
    }
    return copies;
}

// In a game that adopts orphans, the copy that has started the player's program stays as its parent while the game
// lives, and leaves it to the system once the game has ended, however it ends; the program lives on.
TEST(OwnProcessesOfAGameThatAdoptsOrphans, AreTheSystemsOnceTheGameHasEnded) {
    Process game({NV_STARTING_GAME, "/bin/sleep", "60"});
    ASSERT_TRUE(eventually([&] { return game.output().find("started") != std::string::npos || game.hasEnded(); }))
        << game.log();
    const std::vector<int> copies = copiesOf(game.id());
    ASSERT_EQ(copies.size(), 1U) << game.log();
    const std::vector<int> programs = childrenOf(copies.front());
    ASSERT_EQ(programs.size(), 1U);
    kill(game.id(), SIGKILL);
    EXPECT_EQ(game.wait(), 128 + SIGKILL);
    EXPECT_TRUE(eventually([&] { return hasEnded(copies.front()); }, kMostEnding));
    EXPECT_FALSE(hasEnded(programs.front()));
    kill(programs.front(), SIGKILL);
}

/// Longer than a question's bound once nv-proxy can answer.
constexpr int kSecondsOfASlowStart = 7;

// On a busy machine nv-proxy may start late: a request waits for it as a plain Qt program's would be sent late, and
// does not fail. The platform layer finds nv-proxy beside itself, so a copy of the layer has a slow one in its place.
TEST(OwnProcessesOnABusyMachine, ARequestWaitsForNvProxyToStart) {
    const platform::Path built = platform::helperProgram("nv-proxy").parent_path().parent_path();
    const TemporaryFolder tree;
    std::filesystem::create_directories(tree.path() / "lib");
    std::filesystem::copy_file(built / "lib" / "libnvplatform.so", tree.path() / "lib" / "libnvplatform.so");
    std::filesystem::create_directory_symlink(built / "lib" / "NVKeymappingHelper.bundle",
                                              tree.path() / "lib" / "NVKeymappingHelper.bundle");
    tree.write("bin/nv-proxy", fmt::format("#!/bin/sh\nsleep {}\nexec '{}' \"$@\"\n", kSecondsOfASlowStart,
                                           (built / "bin" / "nv-proxy").string()));
    std::filesystem::permissions(tree.path() / "bin" / "nv-proxy", std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(built / "bin" / "nv-web", tree.path() / "bin" / "nv-web");

    const TemporaryFolder home;
    const TemporaryFolder meeting;
    Process::Setup setup = setupOf(kStarts[2], home);
    // Before the probe's folder, which the search path names where the folder has a space.
    std::string& libraries = setup.environment["LD_LIBRARY_PATH"];
    libraries = (tree.path() / "lib").string() + (libraries.empty() ? "" : ":" + libraries);
    Process game(commandOf(kStarts[2], "play", meeting), setup);
    EXPECT_TRUE(eventually([&] { return game.log().find("page probe: the request ends") != std::string::npos; }))
        << game.log();
    EXPECT_THAT(game.log(), testing::Not(testing::HasSubstr("nv-proxy"))) << game.log();
    EXPECT_THAT(game.log(), testing::Not(testing::HasSubstr("the player's proxy was not found"))) << game.log();
    EXPECT_THAT(processesOfOurs(game.id()), testing::Contains(testing::Pair(testing::_, "nv-proxy")));
}

}  // namespace
}  // namespace nv::test
