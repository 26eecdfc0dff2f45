#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "scenarios/scenario.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFailure = "\"配置保存失败\"";
constexpr platform::Point kMoved{667, 375};

/// Root writes anywhere. From now on neither this process nor a program that it starts has that privilege.
void heedPermissions() {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
    const __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(syscall(SYS_capset, &header, none), 0);
}

void setReadOnly(const fs::path& home, bool readOnly) {
    heedPermissions();
    const auto change = readOnly ? fs::perm_options::remove : fs::perm_options::add;
    fs::permissions(home, fs::perms::owner_write, change);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        fs::permissions(entry, fs::perms::owner_write, change);
    }
}

/// As on a full disk, a write breaks off partway: there is room for the sandbox's script, but not for local.nvc.
void setFull(const fs::path&, bool full) {
    constexpr rlim_t kRoom = 1024;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = full ? kRoom : limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

class UnwritableHome : public Scenario {
protected:
    UnwritableHome() : Scenario({"--offline"}) {}

    void expectAFailedSaveLosesNothing(void (*obstruct)(const fs::path& home, bool on)) {
        const std::string connect = "connect gamepad\n";
        const std::string moveFire =
            kOpenEditor + fmt::format("drag {},{} {},{}", kFire.x, kFire.y, kMoved.x, kMoved.y) + kApply;
        skipFirstRun();
        play(connect + kOpenEditor + kApply);
        const auto before = files();

        obstruct(sandbox_.home(), true);
        const SandboxRun failed = play(connect + moveFire + "expect " + kFailure + stroke("RT"));
        obstruct(sandbox_.home(), false);
        EXPECT_TRUE(files() == before);
        EXPECT_TRUE(firesAt(failed, kMoved)) << "the change holds for the run";

        EXPECT_TRUE(firesAt(play(connect + stroke("RT") + moveFire + "expect-no " + kFailure), kFire));
        EXPECT_TRUE(firesAt(play(connect + stroke("RT")), kMoved));
    }

private:
    /// Hidden ones too.
    std::map<fs::path, std::optional<std::string>> files() const {
        std::map<fs::path, std::optional<std::string>> contents;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox_.home() / "Documents")) {
            contents[entry] = platform::readFile(entry);
        }
        return contents;
    }

    static bool firesAt(const SandboxRun& run, platform::Point point) {
        // The editor's icon and the engine's touch differ by the engine's 256ths.
        constexpr double kTolerance = 10;
        return phasesOf(run.touches) == "began ended" &&
               std::hypot(run.touches[0].location.x - point.x, run.touches[0].location.y - point.y) < kTolerance;
    }
};

TEST_F(UnwritableHome, AFullOneGivesTheFailureToastAndLosesNothing) {
    expectAFailedSaveLosesNothing(setFull);
}

TEST_F(UnwritableHome, AReadOnlyOneGivesTheFailureToastAndLosesNothing) {
    expectAFailedSaveLosesNothing(setReadOnly);
}

}  // namespace
}  // namespace nv::test
