#include "platform/http/system_proxies.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QNetworkProxy>
#include <QUrl>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "support/process.h"

namespace nv::platform {
namespace {

/// nv-proxy, while this process has it at work.
int proxyHost() {
    for (const auto& [process, program] : test::processesOfOurs(getpid())) {
        if (program == "nv-proxy") {
            return process;
        }
    }
    return 0;
}

/// The children of this process, as the system lists them.
std::string children() {
    std::ifstream file(fmt::format("/proc/self/task/{}/children", getpid()));
    return {std::istreambuf_iterator<char>(file), {}};
}

/// Whether a wait() of the game's sees a child.
bool hasChildToWaitFor() {
    return waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD;
}

class SystemProxiesTest : public testing::TestWithParam<bool> {};

// The game lives on, and its socket to nv-proxy stays open, while it leaves: nothing but end() ends the process. A
// game that reaps orphans itself, as a game's launcher may, has no child of ours that its wait() sees either, and none
// at all once ours has ended.
TEST_P(SystemProxiesTest, EndEndsTheProcessAtOnce) {
    if (GetParam()) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    SystemProxies proxies(nullptr);
    std::optional<std::optional<QNetworkProxy>> found;
    proxies.find(QUrl("http://services.invalid/"), [&](const std::optional<QNetworkProxy>& proxy) { found = proxy; });
    ASSERT_TRUE(test::eventually([&] { return found.has_value(); }));
    EXPECT_EQ(found->value_or(QNetworkProxy::DefaultProxy).type(), QNetworkProxy::NoProxy);
    const int process = proxyHost();
    ASSERT_NE(process, 0);

    EXPECT_FALSE(hasChildToWaitFor());

    proxies.end();
    EXPECT_TRUE(test::eventually([] { return proxyHost() == 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(test::eventually([] { return children().empty(); }, std::chrono::seconds(10))) << children();
    EXPECT_FALSE(hasChildToWaitFor());
}

INSTANTIATE_TEST_SUITE_P(Games, SystemProxiesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThatReapOrphans" : "ThatDoNot";
                         });

}  // namespace
}  // namespace nv::platform
