#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/environment.h"
#include "support/process.h"
#include "support/temporary_home.h"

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

/// A pipe whose buffer is full, so that whoever writes to it waits until it is read.
class FullPipe {
public:
    FullPipe() {
        EXPECT_EQ(pipe2(ends_.data(), O_CLOEXEC | O_NONBLOCK), 0);
        const std::array<char, 4096> bytes{};
        for (std::size_t size = bytes.size(); size > 0; size /= 2) {
            while (write(ends_[1], bytes.data(), size) > 0) {
            }
        }
        fcntl(ends_[1], F_SETFL, 0);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
    ~FullPipe() {
        closeWritingEnd();
        close(ends_[0]);
    }

    int writingEnd() const { return ends_[1]; }
    void closeWritingEnd() {
        if (ends_[1] >= 0) {
            close(std::exchange(ends_[1], -1));
        }
    }

    /// What has been written to it so far.
    void drain() const {
        std::array<char, 4096> bytes{};
        while (read(ends_[0], bytes.data(), bytes.size()) > 0) {
        }
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

/// Whether the process waits in a write to its standard output, as the system shows it.
bool isWritingItsOutput(pid_t process) {
    std::string call;
    std::getline(std::ifstream(fmt::format("/proc/{}/syscall", process)), call);
    return call.starts_with(fmt::format("{} 0x1 ", SYS_write));
}

struct Moment {
    const char* name;
    const char* games;
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class RandomPlayAskedToEnd : public testing::TestWithParam<Moment> {};

// A request to end the play that comes while no game is under way, between two games or after the last one, ends the
// play at once, as the signal ends any program: no game is begun after it, and TMPDIR is left as the play found it.
// The play's output goes to a pipe that is full, so the request comes while the play waits to write what it has to
// say of the first game, before it begins another.
TEST_P(RandomPlayAskedToEnd, EndsAtOnceWhileNoGameIsUnderWay) {
    const TemporaryFolder folder;
    const TemporaryFolder temporary;
    FullPipe output;
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.writingEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder.path() / "log").c_str(), O_WRONLY | O_CREAT,
                                     0600);
    const std::string program = platform::helperProgram("nv-random-play");
    const std::string played = folder.path() / "play";
    std::vector<std::string> words{program, played, "1", GetParam().games, "20"};
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    std::string ownTemporary = "TMPDIR=" + temporary.path().string();
    std::vector<char*> environment{ownTemporary.data()};
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("TMPDIR=")) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    pid_t player = 0;
    ASSERT_EQ(posix_spawn(&player, program.c_str(), &actions, nullptr, arguments.data(), environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    output.closeWritingEnd();

    const bool isWriting = eventually([&] { return isWritingItsOutput(player); });
    kill(player, SIGTERM);
    int status = 0;
    const bool hasEnded = eventually([&] {
        output.drain();
        return waitpid(player, &status, WNOHANG) == player;
    });
    if (!hasEnded) {
        kill(player, SIGKILL);
        waitpid(player, &status, 0);
    }

    EXPECT_TRUE(isWriting) << "the play never waits to write its output";
    EXPECT_TRUE(hasEnded) << "the play goes on";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(played + "/seed-2")) << "the second game has begun";
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

const Moment kMoments[] = {
    {"BetweenTwoGames", "2"},
    {"AfterTheLastGame", "1"},
};

INSTANTIATE_TEST_SUITE_P(Moments, RandomPlayAskedToEnd, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::test
