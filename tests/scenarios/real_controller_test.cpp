#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/property_list.h"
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
    constexpr Point kA{450, 270};
    desktop_.startWindowManager();
    // The engine plays the controller's last report once a frame, so a press and a release that come between two
    // frames are lost. The track display shows when the touch has begun and when it has ended.
    desktop_.home().write("NVKeymappingHelper/explosive-c4.explosive-c4/Documents/settings.plist",
                          platform::makeKeyedArchive({{"kEnableDebugTouchPoints", "1"}}));
    auto game = start<ExplosiveC4>("explosive-c4.explosive-c4", kA);

    const auto hasRedPiece = [&] {
        constexpr std::uint32_t kRed = 0xFF0000;
        constexpr int kLeastArea = 1000;
        return std::ranges::count(desktop_.pixels(game.frame()), kRed) > kLeastArea;
    };
    // The first touch has the blue ring.
    const auto isTouched = [&] {
        const std::uint32_t pixel = desktop_.pixel(game.frame().origin() + kA);
        return (pixel & 0xFFU) > 0xA0 && (pixel >> 8 & 0xFFU) < 0x60 && (pixel >> 16 & 0xFFU) < 0x60;
    };
    const auto holdAUntil = [&](bool down) {
        setA(down);
        EXPECT_TRUE(eventually([&] { return isTouched() == down; })) << game.process().log();
    };
    ASSERT_FALSE(hasRedPiece());
    EXPECT_TRUE(eventually([&] {
        holdAUntil(true);
        holdAUntil(false);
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
