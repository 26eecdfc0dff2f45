#include <fmt/core.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/environment.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

constexpr int kRunsOfEachWay = 24;
/// Once our threads have started: the moment matters less.
constexpr int kRunsOnEachThread = 4;
/// From the game's start, while our start-up is at work: the network manager, TLS, the look-up of a named service and
/// its request, the logo's and the tips' text and pictures.
constexpr int kMicrosecondsBetweenRuns = 5000;
constexpr std::size_t kGamesAtOnce = 16;

/// A port on loopback whose connections the kernel takes and nobody answers, so that each request stays under way.
class SilentPort {
public:
    SilentPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_, SOMAXCONN), 0);
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    ~SilentPort() { ::close(socket_); }

    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

/// Every service of the deployment at the address.
std::string deploymentNaming(const std::string& address) {
    nlohmann::json services = nlohmann::json::object();
    for (const char* service : {"api", "ios_api", "data", "main_site", "strategy", "sync", "page", "account"}) {
        services[service] = address;
    }
    return nlohmann::json{{"services", services}}.dump();
}

struct Services {
    const char* name;
    /// With the port's number, or empty for none.
    const char* address;
};

void PrintTo(const Services& services, std::ostream* out) {
    *out << services.name;
}

class LeavingGame : public testing::TestWithParam<Services> {};

// A plain Qt game, started as a player starts it, leaves in each way while our own work is under way: on its main
// thread, from another thread while its main thread goes on, by returning from main(), or from its handler of a
// signal, whichever thread the signal lands on. It must end as it would without us, in every run, with many games at
// once on the machine.
TEST_P(LeavingGame, EndsCleanlyInEveryWayWhileOurWorkIsUnderWay) {
    const SilentPort service;
    const TemporaryFolder home;
    const std::string address = fmt::format(fmt::runtime(GetParam().address), service.port());
    if (!address.empty()) {
        home.write("data/NVKeymappingHelper/leaving-game/deployment.json", deploymentNaming(address));
    }
    const Process::Setup setup{
        .environment = {{"XDG_DATA_HOME", home.path() / "data"},
                        {"XDG_RUNTIME_DIR", home.path()},
                        {"HOME", home.path()},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (home.path() / "no-bus").string()},
                        {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}};
    struct Run {
        std::string way;
        int microseconds;
    };
    struct Way {
        const char* name;
        int runs;
        /// Whether it needs requests under way.
        bool isOnline = false;
    };
    // A SIGTERM whose handler calls exit(), from outside while our start-up is at work, or landing on each thread that
    // the game has not started itself; a forked child's exit().
    const Way ways[] = {
        {"exit", kRunsOfEachWay},
        {"exit-from-thread", kRunsOfEachWay},
        {"quick-exit", kRunsOfEachWay},
        {"return", kRunsOfEachWay},
        {"return-undestroyed", kRunsOfEachWay},
        {"signal", kRunsOfEachWay},
        {"signal-on-connections", kRunsOnEachThread, true},
        {"signal-on-pool", kRunsOnEachThread, true},
        {"signal-on-bus", kRunsOnEachThread},
        {"fork", kRunsOnEachThread},
    };
    std::vector<Run> runs;
    for (const Way& way : ways) {
        for (int run = 0; run < way.runs && (!way.isOnline || !address.empty()); ++run) {
            runs.push_back({way.name, run * kMicrosecondsBetweenRuns});
        }
    }
    for (std::size_t first = 0; first < runs.size(); first += kGamesAtOnce) {
        std::vector<std::pair<const Run*, std::unique_ptr<Process>>> games;
        for (std::size_t index = first; index < std::min(runs.size(), first + kGamesAtOnce); ++index) {
            const std::vector<std::string> command{platform::helperProgram("nv-keymap"), NV_LEAVING_GAME,
                                                   runs[index].way, std::to_string(runs[index].microseconds)};
            games.emplace_back(&runs[index], std::make_unique<Process>(command, setup));
        }
        for (auto& [run, game] : games) {
            EXPECT_EQ(game->wait(), 0) << run->way << " after " << run->microseconds << " µs\n" << game->log();
        }
    }
}

const Services kServices[] = {
    {"Named", "https://localhost:{}"},
    {"ByAddress", "https://127.0.0.1:{}"},
    {"None", ""},
};

INSTANTIATE_TEST_SUITE_P(Services, LeavingGame, testing::ValuesIn(kServices),
                         [](const testing::TestParamInfo<Services>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::test
