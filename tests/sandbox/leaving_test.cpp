#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/environment.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

/// Plays the game in the sandbox, in each way of leaving at once, each with a home of its own; with `asksServices`
/// the game is given its home, so that it asks the local services as it leaves. Each must end with status 0.
void expectEachWayToEndWell(bool asksServices) {
    const TemporaryFolder home;
    const Process::Setup setup{.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                                               {"XDG_RUNTIME_DIR", home.path()},
                                               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                                               {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}};
    std::vector<std::pair<const char*, std::unique_ptr<Process>>> games;
    for (const char* way : {"exit", "exit-from-thread", "return-undestroyed"}) {
        std::vector<std::string> command{
            platform::helperProgram("nv-sandbox"), "--home", home.path() / way, "--", NV_LATE_HANDLER_GAME, way};
        if (asksServices) {
            command.push_back(home.path() / way);
        }
        games.emplace_back(way, std::make_unique<Process>(command, setup));
    }
    for (auto& [way, game] : games) {
        EXPECT_EQ(game->wait(), 0) << way << '\n' << game->log();
    }
}

// A game played in the sandbox leaves as a launched game does: the library's stop runs before any exit handler, also
// one that the game registers just before it leaves, in every way of leaving, while the library's start-up and its
// requests to the local services are under way.
TEST(SandboxLeaving, TheLibraryStopsBeforeAnyExitHandlerOfTheGame) {
    expectEachWayToEndWell(false);
}

// Once the game has begun to leave, exit() goes on to destroy what the local services use to answer, while their
// threads still run: a request that ends after that, even one that began before, is refused, and a new connection is
// left unread.
TEST(SandboxLeaving, TheLocalServicesRefuseARequestThatEndsAsTheGameLeaves) {
    expectEachWayToEndWell(true);
}

}  // namespace
}  // namespace nv::test
