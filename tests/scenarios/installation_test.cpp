#include <algorithm>
#include <fstream>
#include <sstream>

#include "scenarios/scenario.h"
#include "support/desktop.h"
#include "support/mock_bluez.h"
#include "support/process.h"
#include "support/test_site.h"

namespace nv::test {
namespace {

using platform::Path;
using platform::Point;
using testing::HasSubstr;

/// On the logo, whether or not it has tucked itself into the top edge.
constexpr Point kLogo{667, 5};

/// Where the menu has its entry for the strategy page, once it has opened.
Point strategyEntry() {
    const SandboxRun run = Sandbox({"--offline"}).play("frames 30\n tap @nv_km_logo_off\n wait 1\n views");
    return run.views.at(0).withText("游戏攻略")->frame.center();
}

/// What the kernel says of the process's main thread, such as its "maps".
std::string describe(const Process& process, std::string_view topic) {
    std::ostringstream text;
    text << std::ifstream(fmt::format("/proc/{0}/task/{0}/{1}", process.id(), topic)).rdbuf();
    return text.str();
}

TEST(Installation, AMovedTreeHasItsOwnLibrariesPicturesAndWebHelper) {
    const TemporaryFolder folder;
    Process install({NV_CMAKE_PROGRAM, "--install", NV_BUILD_FOLDER, "--prefix", folder.path() / "installed"});
    ASSERT_EQ(install.wait(), 0) << install.log();
    const Path root = folder.path() / "my games";
    std::filesystem::rename(folder.path() / "installed", root);

    const Point entry = strategyEntry();
    const PrivateBus bus;
    const MockBluez bluez(bus);
    TestSite site;
    site.servePage("/class.php", "<script>fetch('/drawn')</script>");
    const Desktop desktop;
    const Path home = "NVKeymappingHelper/com.norvik.demo";
    desktop.home().write(home / "deployment.json", platform::Json{{"services", {{"page", site.url()}}}}.dump());
    desktop.home().write(home / "Library/Preferences/defaults.json", R"({"isUpdateDown": "0"})");
    DesktopGame game(desktop, platform::helperProgram("nv-demo-game"), {root / "bin/nv-keymap"},
                     {.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}}});
    const Point origin = game.frame().origin();

    // A click that comes too early for the overlay only closes the menu or reaches the game.
    const auto startsWebHelper = [&] {
        desktop.click(origin + kLogo);
        desktop.xdotool({"sleep", "1"});
        desktop.click(origin + entry);
        return std::ranges::any_of(processesOfOurs(game.process().id()),
                                   [](const auto& process) { return process.second == "nv-web"; });
    };
    ASSERT_TRUE(eventually(startsWebHelper)) << game.process().log();
    EXPECT_TRUE(eventually([&] { return !site.requestsFor("/drawn").empty(); })) << game.process().log();

    EXPECT_THAT(describe(game.process(), "maps"), HasSubstr(root / "lib/libnvplatform.so"));
    EXPECT_THAT(game.process().log(), Not(HasSubstr("missing picture")));
}

}  // namespace
}  // namespace nv::test
