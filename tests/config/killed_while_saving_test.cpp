#include <gmock/gmock.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "config/config_fixture.h"
#include "config/paths.h"

namespace nv::test {
namespace {

using Clock = std::chrono::steady_clock;

/// Each differs from the one before it in size and in content.
NVCFGEntity edition(int number) {
    const auto size = static_cast<std::size_t>(number % 4 * 700);
    return {.title = "mine", .desc = std::to_string(number) + std::string(size, '.')};
}

class KilledWhileSaving : public ConfigTest {
protected:
    ~KilledWhileSaving() override { munmap(saved_, sizeof(*saved_)); }

    /// A copy of this process saves the editions after `stored`, one upon another, and is looked at every `delay`:
    /// once it has saved any, it is killed. Returns the last edition of which it knew that it was saved.
    int saveUntilKilled(ConfigLibrary& library, int stored, Clock::duration delay) {
        *saved_ = stored;
        const pid_t game = fork();
        if (game == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            while (library.doSaveAsNVC(edition(*saved_ + 1))) {
                ++*saved_;
            }
            _exit(1);
        }
        int status = 0;
        while (game > 0 && waitpid(game, &status, WNOHANG) == 0) {
            std::this_thread::sleep_for(delay);
            if (*saved_ > stored) {
                kill(game, SIGKILL);
                waitpid(game, &status, 0);
            }
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return *saved_;
    }

private:
    /// Shared with the copies.
    std::atomic<int>* saved_ =
        new (mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))
            std::atomic<int>;
};

TEST_F(KilledWhileSaving, LeavesTheOldOrTheNewFileAndNoLitter) {
    constexpr int kKills = 200;
    constexpr int kLongestDelayInMicroseconds = 5000;
    std::mt19937 random;
    std::uniform_int_distribution delays(100, kLongestDelayInMicroseconds);

    home_.write(kLocalFile, R"({"gamepad_list": [{}, {"title": "another"}], "v1_list": [{"title": "keypad"}]})");
    int stored = 0;
    ConfigLibrary* library = &start().library();
    ASSERT_TRUE(library->doSaveAsNVC(edition(stored)));
    NVCFGEntityList expected = NVCFGIOCenter::readNVCByPath(home_.path() / kLocalFile).value();

    for (int kills = 0; kills < kKills; ++kills) {
        const int saved = saveUntilKilled(*library, stored, std::chrono::microseconds(delays(random)));
        library = &start().library();
        ASSERT_NE(library->getCurrentNVC(), nullptr);
        stored = *library->getCurrentNVC() == edition(saved) ? saved : saved + 1;
        expected.gamepadList.front() = expected.gamepadList.back() = edition(stored);
        ASSERT_TRUE(*store_.cacheLocalCFG() == expected) << "after kill " << kills;
        ASSERT_THAT(platform::listDirectory(configFolder()), testing::ElementsAre("local.nvc"));
    }

    ASSERT_TRUE(library->doSaveAsNVC(edition(0)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(configFolder()), {}), 1) << "hidden files count too";
}

}  // namespace
}  // namespace nv::test
