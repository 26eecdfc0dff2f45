#include <fmt/core.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/environment.h"
#include "services/certificates.h"
#include "support/desktop.h"
#include "support/own_network.h"
#include "support/private_bus.h"
#include "support/process.h"
#include "support/temporary_home.h"
#include "with_probe.h"

namespace nv::test {
namespace {

constexpr int kRunsOfEachWay = 24;
/// Once our threads have started: the moment matters less.
constexpr int kRunsOnEachThread = 4;
/// From the game's start, while our start-up is at work: the network manager, TLS, the look-up of a named service and
/// its request, the logo's and the tips' text and pictures.
constexpr int kMicrosecondsBetweenRuns = 5000;
constexpr std::size_t kGamesAtOnce = 16;
/// From the game's start, while our requests wait and our turns go on.
constexpr int kFirstMicrosecondsOfLongRuns = 1'000'000;
constexpr int kMicrosecondsBetweenLongRuns = 1'000'000;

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
    int socket() const { return socket_; }

private:
    int socket_;
    int port_ = 0;
};

/// A TLS server on loopback whose certificate the system does not trust, as an expired one, a captive portal's or an
/// intercepting proxy's. It takes each connection at once and begins its handshake only when told.
class LateHandshake {
public:
    LateHandshake() : identity_(sandbox::ServerIdentity::make("localhost")), thread_([this] { serve(); }) {}
    LateHandshake(const LateHandshake&) = delete;
    LateHandshake& operator=(const LateHandshake&) = delete;
    ~LateHandshake() {
        isEnding_ = true;
        thread_.join();
    }

    int port() const { return port_.port(); }
    int connections() const { return connections_; }
    /// Answers the handshakes that wait, and those of later connections.
    void begin() { isBegun_ = true; }

private:
    static constexpr int kPollMilliseconds = 5;

    void serve() {
        // A client that gives up on the certificate closes its end while the handshake writes to it.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        SSL_CTX_use_certificate(context.get(), identity_.certificate.get());
        SSL_CTX_use_PrivateKey(context.get(), identity_.key.get());
        std::vector<int> waiting;
        while (!isEnding_) {
            pollfd listening{.fd = port_.socket(), .events = POLLIN, .revents = 0};
            if (::poll(&listening, 1, kPollMilliseconds) > 0) {
                waiting.push_back(::accept(port_.socket(), nullptr, nullptr));
                ++connections_;
            }
            if (!isBegun_) {
                continue;
            }
            for (const int connection : waiting) {
                const timeval patience{.tv_sec = 5, .tv_usec = 0};
                ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
                SSL* session = SSL_new(context.get());
                SSL_set_fd(session, connection);
                SSL_accept(session);
                SSL_free(session);
                ::close(connection);
            }
            waiting.clear();
        }
        for (const int connection : waiting) {
            ::close(connection);
        }
    }

    const sandbox::ServerIdentity identity_;
    SilentPort port_;
    std::atomic<bool> isBegun_ = false;
    std::atomic<bool> isEnding_ = false;
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

/// Every service of the deployment at the address.
std::string deploymentNaming(const std::string& address) {
    nlohmann::json services = nlohmann::json::object();
    for (const char* service : {"api", "ios_api", "data", "main_site", "strategy", "sync", "page", "account"}) {
        services[service] = address;
    }
    return nlohmann::json{{"services", services}}.dump();
}

/// Where the leaving game's handler of SIGTERM first ran, as it says: a second signal lands on another thread while
/// the main thread handles the first, with or without us.
std::string threadOfFirstHandler(const std::string& log) {
    constexpr std::string_view kSaid = "the handler runs on ";
    const std::size_t said = log.find(kSaid);
    if (said == std::string::npos) {
        return "none";
    }
    const std::size_t start = said + kSaid.size();
    return log.substr(start, log.find(" at ", start) - start);
}

/// Longer than the leaving game lives.
constexpr int kMostSecondsOfOutput = 40;

/// Plays the command with a reader that reads its output to the end, and ends with the command's status, or with the
/// reader's once the output has not ended within that bound: a child that the game forks keeps it open until it ends.
std::vector<std::string> readToItsEnd(const std::vector<std::string>& command) {
    std::vector<std::string> read{
        "bash", "-c",
        fmt::format(R"("$@" | timeout {} cat; exit $((PIPESTATUS[0] ? PIPESTATUS[0] : PIPESTATUS[1])))",
                    kMostSecondsOfOutput),
        "bash"};
    read.insert(read.end(), command.begin(), command.end());
    return read;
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
// signal, whichever thread the signal lands on, also as a child that it forks before it makes its application. It must
// end as it would without us, in every run, with many games at once on the machine: its handler of a signal from
// outside runs on its main thread, a second signal's exit() never races the first, and the masks of signals that it
// sets in code that Qt runs inside our work stay as it set them.
TEST_P(LeavingGame, EndsCleanlyInEveryWayWhileOurWorkIsUnderWay) {
    const SilentPort service;
    const TemporaryFolder home;
    const std::string address = fmt::format(fmt::runtime(GetParam().address), service.port());
    if (!address.empty()) {
        home.write("data/NVKeymappingHelper/leaving-game/deployment.json", deploymentNaming(address));
    }
    const Process::Setup setup = playedIn(home);
    struct Way {
        const char* name;
        int runs;
        /// Whether it needs requests under way.
        bool isOnline = false;
        /// Whether its handler of a signal from outside runs, as without us, on the main thread.
        bool isHandledOnMainThread = false;
        int firstMicroseconds = 0;
        int microsecondsBetweenRuns = kMicrosecondsBetweenRuns;
        /// Its name in what the test says, where another row plays the same way.
        const char* label = nullptr;

        std::string_view shown() const { return label ? label : name; }
    };
    struct Run {
        const Way* way;
        int microseconds;
    };
    // A SIGTERM whose handler calls exit(), from outside while our start-up is at work, once or twice, or landing on
    // each thread that the game has not started itself; the exit() of children that it forks, each with its own status,
    // and the end of the output that they share with it; a child that plays, leaving from another thread while our
    // requests wait.
    const Way ways[] = {
        {"exit", kRunsOfEachWay},
        {"exit-from-thread", kRunsOfEachWay},
        {"quick-exit", kRunsOfEachWay},
        {"return", kRunsOfEachWay},
        {"return-undestroyed", kRunsOfEachWay},
        {"signal", kRunsOfEachWay, false, true},
        {"signal-twice", kRunsOfEachWay, false, true},
        {"signal-on-connections", kRunsOnEachThread, true},
        {"signal-on-pool", kRunsOnEachThread, true},
        {"signal-on-bus", kRunsOnEachThread},
        {"fork", kRunsOnEachThread},
        {"masks", kRunsOnEachThread, true},
        {"forked-signal", kRunsOnEachThread, false, true},
        {"forked-exit-from-thread", kRunsOfEachWay},
        {"forked-exit-from-thread", kRunsOnEachThread, true, false, kFirstMicrosecondsOfLongRuns,
         kMicrosecondsBetweenLongRuns, "forked-exit-from-thread-while-requests-wait"},
    };
    std::set<std::string_view> shown;
    for (const Way& way : ways) {
        EXPECT_TRUE(shown.insert(way.shown()).second) << way.shown() << " names two rows";
    }
    std::vector<Run> runs;
    for (const Way& way : ways) {
        for (int run = 0; run < way.runs && (!way.isOnline || !address.empty()); ++run) {
            runs.push_back({&way, way.firstMicroseconds + run * way.microsecondsBetweenRuns});
        }
    }
    for (std::size_t first = 0; first < runs.size(); first += kGamesAtOnce) {
        std::vector<std::pair<const Run*, std::unique_ptr<Process>>> games;
        for (std::size_t index = first; index < std::min(runs.size(), first + kGamesAtOnce); ++index) {
            std::vector<std::string> command{platform::helperProgram("nv-keymap"), NV_LEAVING_GAME,
                                             runs[index].way->name, std::to_string(runs[index].microseconds)};
            if (std::string_view(runs[index].way->name) == "fork") {
                command = readToItsEnd(command);
            }
            games.emplace_back(&runs[index], std::make_unique<Process>(command, setup));
        }
        for (auto& [run, game] : games) {
            const std::string named =
                fmt::format("{} after {} µs\n{}", run->way->shown(), run->microseconds, game->log());
            EXPECT_EQ(game->wait(), 0) << named;
            if (run->way->isHandledOnMainThread) {
                EXPECT_EQ(threadOfFirstHandler(game->log()), "the main thread") << named;
            }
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

// In a program that links the platform layer, exit() runs our stop after what Qt has made since the stop was last
// registered with it, as it runs the newest first. An exit() on another thread that begins in the overlay's first paint
// finds the paint going on once our stop has begun, into views painted together in a layer of their own: what Qt has
// made for painting must still be there.
TEST(LeavingProgram, EndsCleanlyWhenAnotherThreadLeavesInTheFirstPaint) {
    Process program({NV_LEAVING_PROGRAM, "exit-in-first-paint", "0"});
    EXPECT_EQ(program.wait(), 0) << program.log();
}

constexpr int kRunsOnADesktop = 16;
/// From the window's first activation: our start-up's turns come within this.
constexpr int kMostMicrosecondsOnADesktop = 1'500'000;

// On an X display Qt has threads of its own that take signals, as its connection to the server's events, and a
// signal from outside lands on one of those only where the main thread blocks it. Without us, it never does.
TEST(RealGame, ASignalFromOutsideRunsItsHandlerOnTheMainThreadAndASecondOneNeverCrashesIt) {
    Desktop desktop;
    desktop.startWindowManager();
    std::vector<std::pair<std::string, std::unique_ptr<Process>>> games;
    for (int run = 0; run < kRunsOnADesktop; ++run) {
        const std::string way = run % 2 == 0 ? "signal" : "signal-twice";
        const std::string microseconds = std::to_string(run * kMostMicrosecondsOnADesktop / kRunsOnADesktop);
        games.emplace_back(way + " after " + microseconds + " µs",
                           desktop.start({platform::helperProgram("nv-keymap"), NV_LEAVING_GAME, way, microseconds}));
    }
    for (auto& [named, game] : games) {
        EXPECT_EQ(game->wait(), 0) << named << "\n" << game->log();
        EXPECT_EQ(threadOfFirstHandler(game->log()), "the main thread") << named << "\n" << game->log();
    }
}

struct Ending {
    const char* name;
    /// A program that links the platform layer, whose overlay paints before its first request, rather than a game
    /// launched as a player launches it, whose first request comes first.
    bool isOverlayFirst;
    /// return-saving or exit-while-connecting.
    const char* way;
    /// Whether the server begins its handshake as the game saves, or never.
    bool isHandshakeLate;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class LeavingWhileConnecting : public testing::TestWithParam<Ending> {};

constexpr int kGamesOfEachEnding = 4;
/// For Qt's thread for our connections to start, under the sanitizers and with other tests at work on the machine.
constexpr int kMostMicrosecondsToConnect = 60'000'000;
constexpr auto kSaving = std::chrono::milliseconds(300);
/// From the start of the game's save to its end.
constexpr auto kMostEnding = std::chrono::seconds(3);

// Qt's thread for our connections may be in a call to the main thread that waits for it, as a handshake fails, while
// the game saves after its event loop. The game must still end promptly, with that thread gone before its application
// object is: the thread's thread-local destructors would race the exit() that follows. A game that leaves by exit()
// instead has the thread held until the end, past its own exit handlers. Which of our stops Qt runs first, the
// network's or the overlay's, must not matter.
TEST_P(LeavingWhileConnecting, EndsPromptlyWithQtsThreadGoneOrHeldAsItLeaves) {
    for (int run = 0; run < kGamesOfEachEnding; ++run) {
        LateHandshake server;
        const TemporaryFolder home;
        const std::string address = fmt::format("https://localhost:{}", server.port());
        home.write("data/NVKeymappingHelper/leaving-game/deployment.json", deploymentNaming(address));
        Process game(GetParam().isOverlayFirst
                         ? std::vector<std::string>{NV_LEAVING_PROGRAM, GetParam().way, "0", address + "/"}
                         : std::vector<std::string>{platform::helperProgram("nv-keymap"), NV_LEAVING_GAME,
                                                    GetParam().way, std::to_string(kMostMicrosecondsToConnect)},
                     playedIn(home));
        if (GetParam().isHandshakeLate) {
            ASSERT_TRUE(eventually([&] {
                return game.output().find("saving") != std::string::npos || game.hasEnded();
            })) << game.log();
            server.begin();
            EXPECT_TRUE(eventually([&] { return server.connections() > 0; }, kSaving))
                << "the game has saved before our request reached the server";
            if (!eventually([&] { return game.hasEnded(); }, kMostEnding)) {
                ADD_FAILURE() << "run " << run << " does not end\n" << game.log();
                continue;
            }
        }
        EXPECT_EQ(game.wait(), 0) << "run " << run << "\n" << game.log();
    }
}

const Ending kEndings[] = {
    {"ReturnAsAnUntrustedHandshakeFails", false, "return-saving", true},
    {"ReturnAfterTheOverlayPaintedFirst", true, "return-saving", true},
    {"ExitWithARequestUnderWay", false, "exit-while-connecting", false},
};

INSTANTIATE_TEST_SUITE_P(Endings, LeavingWhileConnecting, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

struct ScriptHost {
    const char* name;
    /// Whether the host takes the connection, or drops every packet.
    bool isTaking;
    /// exit, return or own-proxy.
    const char* way;
    std::chrono::milliseconds moment;
    /// Whether the requests have failed by then.
    bool isGivenUp;
};

void PrintTo(const ScriptHost& host, std::ostream* out) {
    *out << host.name;
}

class LeavingWhileTheProxyScriptNeverComes : public testing::TestWithParam<ScriptHost> {};

/// From the moment that the game leaves, as alone.
constexpr auto kMostLeaving = std::chrono::seconds(3);

// The player's proxy is chosen by a script whose host never answers: the game must still end as promptly as alone,
// whether our requests still wait for the script or have failed, each with the line that says why. Its own look-up of
// a host that the player keeps from the proxy must not wait behind ours.
TEST_P(LeavingWhileTheProxyScriptNeverComes, EndsAsPromptlyAsAlone) {
    const SilentPort taking;
    const DeadAddress dropping("127.0.0.1", 0);
    const int port = GetParam().isTaking ? taking.port() : dropping.port();
    const TemporaryFolder home;
    // Not on loopback, which Qt never sends through a proxy.
    home.write("data/NVKeymappingHelper/leaving-game/deployment.json", deploymentNaming("https://services.invalid"));
    Process::Setup setup = playedIn(home);
    const std::string script = fmt::format("pac+http://127.0.0.1:{}/proxy.pac", port);
    setup.environment["http_proxy"] = script;
    setup.environment["https_proxy"] = script;
    setup.environment["no_proxy"] = "kept.invalid";
    const auto moment = std::chrono::duration_cast<std::chrono::microseconds>(GetParam().moment);
    Process game(
        {platform::helperProgram("nv-keymap"), NV_LEAVING_GAME, GetParam().way, std::to_string(moment.count())}, setup);
    EXPECT_TRUE(eventually([&] { return game.hasEnded(); },
                           std::chrono::duration_cast<std::chrono::milliseconds>(moment + kMostLeaving)))
        << game.log();
    EXPECT_EQ(game.wait(), 0) << game.log();
    if (GetParam().isGivenUp) {
        EXPECT_THAT(game.log(), testing::HasSubstr("the player's proxy was not found within"));
    }
}

const ScriptHost kScriptHosts[] = {
    {"TakesTheConnection", true, "exit", std::chrono::seconds(1), false},
    {"DropsEveryPacket", false, "exit", std::chrono::seconds(1), false},
    {"TakesTheConnectionAsTheGameReturns", true, "return", std::chrono::seconds(1), false},
    {"TakesTheConnectionUntilTheRequestsFail", true, "exit", std::chrono::seconds(7), true},
    {"TakesTheConnectionAsTheGameLooksUpItsOwnProxy", true, "own-proxy", std::chrono::seconds(1), false},
};

INSTANTIATE_TEST_SUITE_P(ScriptHosts, LeavingWhileTheProxyScriptNeverComes, testing::ValuesIn(kScriptHosts),
                         [](const testing::TestParamInfo<ScriptHost>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::test
