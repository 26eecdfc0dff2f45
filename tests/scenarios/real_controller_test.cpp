#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/desktop.h"
#include "support/mock_bluez.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;

constexpr Rect kWindow{30, 40, 900, 640};

/// Unmodified games under nv-keymap, and a gamepad that BlueZ holds connected.
class RealController : public testing::Test {
protected:
    RealController() {
        bluez_.connectController();
        bluez_.resolveServices();
    }

    /// Starts the game with A mapped to a point of its window.
    template <typename Game>
    Game start(const std::string& identifier, Point a) {
        desktop_.home().write(
            "NVKeymappingHelper/" + identifier + "/Documents/cfg/local.nvc",
            fmt::format(R"({{"gamepad_list": [{{"keys": [{{"key": "A", "type": 1, "x": {}, "y": {}}}]}}]}})",
                        a.x / kWindow.width, a.y / kWindow.height));
        Game game(desktop_, {platform::helperProgram("nv-keymap")},
                  {.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus_.address()}}});
        game.setFrame(kWindow);
        // The handshake, and a second later the address request.
        EXPECT_TRUE(eventually([&] { return bluez_.writes().size() == 2; })) << game.process().log();
        return game;
    }

    void setA(bool down) {
        const std::uint8_t buttons = down ? 0x10 : 0;
        bluez_.notify({128, 128, 128, 128, buttons, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    PrivateBus bus_;
    MockBluez bluez_{bus_};
    Desktop desktop_;
};

TEST_F(RealController, PlaysAQuickGameWhichThenExitsCleanly) {
    const Point button = Pentobi::menuButton(kWindow.size());
    auto game = start<Pentobi>("Pentobi", button);
    ASSERT_TRUE(eventually([&] { return !game.isMenuOpen(); }));

    // The game's button reacts to the release, and lights up before that: so the press has had its frame.
    const Rect buttonArea = Rect::around(kWindow.origin() + button, {30, 30});
    const auto atRest = desktop_.pixels(buttonArea);
    setA(true);
    ASSERT_TRUE(eventually([&] { return desktop_.pixels(buttonArea) != atRest; })) << game.process().log();
    setA(false);
    EXPECT_TRUE(eventually([&] { return game.isMenuOpen(); }));

    EXPECT_EQ(game.quit(), 0) << game.process().log();
}

TEST_F(RealController, PlaysAWidgetsGameWhichThenExitsCleanly) {
    // First the button for two players is there, and then a column of the board.
    desktop_.startWindowManager();
    auto game = start<ExplosiveC4>("explosive-c4.explosive-c4", {450, 270});

    const auto hasRedPiece = [&] {
        constexpr std::uint32_t kRed = 0xFF0000;
        constexpr int kLeastArea = 1000;
        return std::ranges::count(desktop_.pixels(game.frame()), kRed) > kLeastArea;
    };
    ASSERT_FALSE(hasRedPiece());
    bool isDown = false;
    EXPECT_TRUE(eventually([&] {
        setA(isDown = !isDown);
        return hasRedPiece();
    })) << game.process().log();

    EXPECT_EQ(game.quit(), 0) << game.process().log();
}

TEST_F(RealController, AGameThatRefusesToStartKeepsItsOwnExitStatus) {
    const auto game = desktop_.start({platform::helperProgram("nv-keymap"), Pentobi::kProgram, "--no-such-option"});
    EXPECT_EQ(game->wait(), 1) << game->log();
}

}  // namespace
}  // namespace nv::test
