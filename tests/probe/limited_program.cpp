// A Qt GUI program on the platform layer that has work of ours done once the system makes no more tasks for it than it
// has, and says how our part takes it:
//
//     limited-program WAY GROUP
//
// GROUP is the folder of the control group of the pids controller that the program is in. Once the program has no
// thread but its own, it limits the group to the tasks that it has. Then in the way pool, it has the picture pool
// decode; in the way connections, where the pool that finds our proxies has kept its thread from a first request that
// Qt's thread for connections has not been needed for, it fetches an address on loopback. It says "withdrawn" once our
// part has stopped, "at play" once the work's end has come back to it, or "neither" after 30 s, and ends with status 0.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/withdrawal.h"
#include "platform/http/http_client.h"
#include "platform/views/picture_pool.h"

namespace {

using namespace nv::platform;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(30);

std::size_t tasks() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

/// Runs the main thread's events until the condition holds, or for the whole patience.
template <typename Condition>
bool runUntil(Condition&& condition) {
    const auto deadline = Clock::now() + kPatience;
    while (!condition() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return condition();
}

void limitTo(const std::filesystem::path& group, std::size_t count) {
    std::ofstream(group / "pids.max") << count << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const std::string_view way = argc > 2 ? argv[1] : "";
    const std::filesystem::path group = argc > 2 ? argv[2] : "";
    bool isAtPlay = false;
    if (way == "pool") {
        limitTo(group, tasks());
        PicturePool::shared().start([] {}, [&] { isAtPlay = true; });
    } else if (way == "connections") {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        bool isAnswered = false;
        // A literal address of the player's network, kept from the request: its proxy is found, and nothing is sent.
        sendHttpRequest({.url = "http://192.168.0.1/", .localNetworkOrigins = std::vector<std::string>{}},
                        [&](const HttpResult&) { isAnswered = true; });
        // The pool's thread waits for more, for half a minute.
        if (!runUntil([&] { return isAnswered && tasks() == 2; })) {
            std::puts("the first request did not end as expected");
            return 1;
        }
        limitTo(group, tasks());
        sendHttpRequest({.url = "http://127.0.0.1:9/"}, [&](const HttpResult&) { isAtPlay = true; });
    } else {
        std::fputs("usage: limited-program pool|connections GROUP\n", stderr);
        return 2;
    }
    runUntil([&] { return isAtPlay || hasWithdrawn(); });
    std::puts(hasWithdrawn() ? "withdrawn" : isAtPlay ? "at play" : "neither");
}
