#include <fmt/core.h>
#include <gtest/gtest.h>

#include "support/desktop.h"
#include "support/mock_bluez.h"

namespace nv::test {
namespace {

TEST(RealController, PlaysAnUnmodifiedGameOverBluezAndTheGameExitsCleanly) {
    const PrivateBus bus;
    MockBluez bluez(bus);
    bluez.connectController();
    bluez.resolveServices();

    const Desktop desktop;
    const platform::Rect window{30, 40, 900, 560};
    const platform::Point button = Pentobi::menuButton(window.size());
    desktop.home().write(
        "NVKeymappingHelper/Pentobi/Documents/cfg/local.nvc",
        fmt::format(R"({{"gamepad_list": [{{"keys": [{{"key": "A", "type": 1, "x": {}, "y": {}}}]}}]}})",
                    button.x / window.width, button.y / window.height));
    Pentobi game(desktop, {platform::helperProgram("nv-keymap")},
                 {.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}}});
    game.setFrame(window);

    // The handshake, and a second later the address request.
    ASSERT_TRUE(eventually([&] { return bluez.writes().size() == 2; })) << game.process().log();
    ASSERT_TRUE(eventually([&] { return !game.isMenuOpen(); }));

    // The game's button reacts to the release, and lights up before that: so the press has had its frame.
    const platform::Rect buttonArea = platform::Rect::around(window.origin() + button, {30, 30});
    const auto atRest = desktop.pixels(buttonArea);
    bluez.notify({128, 128, 128, 128, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(eventually([&] { return desktop.pixels(buttonArea) != atRest; })) << game.process().log();
    bluez.notify({128, 128, 128, 128, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));

    EXPECT_EQ(game.quit(), 0) << game.process().log();
}

}  // namespace
}  // namespace nv::test
