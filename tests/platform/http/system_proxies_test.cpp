#include "platform/http/system_proxies.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <unistd.h>

#include <QNetworkProxy>
#include <QUrl>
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

// The game lives on, and its socket to nv-proxy stays open, while it leaves: nothing but end() ends the process.
TEST(SystemProxiesTest, EndEndsTheProcessAtOnce) {
    SystemProxies proxies(nullptr);
    std::optional<std::optional<QNetworkProxy>> found;
    proxies.find(QUrl("http://services.invalid/"), [&](const std::optional<QNetworkProxy>& proxy) { found = proxy; });
    ASSERT_TRUE(test::eventually([&] { return found.has_value(); }));
    EXPECT_EQ(found->value_or(QNetworkProxy::DefaultProxy).type(), QNetworkProxy::NoProxy);
    const int process = proxyHost();
    ASSERT_NE(process, 0);

    proxies.end();
    EXPECT_TRUE(test::eventually([] { return proxyHost() == 0; }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace nv::platform
