#include <gmock/gmock.h>

#include "support/desktop.h"
#include "support/sandbox_run.h"

namespace nv::test {
namespace {

using testing::HasSubstr;

TEST(VirtualController, EachKindLinksUpAndPlaysTheGame) {
    const SandboxRun run = Sandbox({"--offline"}).play(R"(
        connect gamepad
        expect "【Norvik CRESTEL】已连接"
        mark gamepad
        press A
        mark pressed
        frames 5
        release A
        frames 5
        connect keyboard
        expect "切换到键鼠模式"
        mark keyboard
        press W
        frames 5
        release W
        frames 30
        disconnect
        wait 30           # The library has stopped looking by now.
        connect keypad "Norvik Tarsel"
        expect "【Norvik Tarsel】已连接"
        mark keypad
        packet 80808080 10 00 00 00 00 00 00 00 00 00
        frames 5
        bluetooth off
        frames 30
    )");
    ASSERT_TRUE(run.succeeded());
    EXPECT_TRUE(run.touchesAreBalanced());
    EXPECT_EQ(run.frameOf("pressed"), run.frameOf("gamepad"));
    const auto gamepad = run.touchesBetween("gamepad", "keyboard");
    ASSERT_FALSE(gamepad.empty());
    EXPECT_EQ(gamepad.front().frame, run.frameOf("pressed") + 1);
    EXPECT_FALSE(run.touchesBetween("keyboard", "keypad").empty());
    EXPECT_FALSE(run.touchesBetween("keypad").empty());
}

TEST(VirtualController, ALinkThatCannotComeUpFailsTheScript) {
    for (const char* script : {"bluetooth off\nconnect gamepad", "\nconnect gamepad \"Some Other Pad\""}) {
        const SandboxRun run = Sandbox({"--offline"}).play(script);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_THAT(run.log, HasSubstr("line 2: connect gamepad"));
    }
}

TEST(VirtualController, IsPlayedFromTheDesksKeyboard) {
    const Desktop desktop;
    for (const char* kind : {"gamepad", "keyboard", "keypad"}) {
        const auto sandbox = desktop.start({platform::helperProgram("nv-sandbox"), "--offline", "--controller", kind});
        // Without a window manager the keys go to the window under the pointer.
        const auto walks = [&] {
            desktop.xdotool({"mousemove", "800", "400", "keydown", "w", "sleep", "0.2", "keyup", "w"});
            return sandbox->output().find(R"("phase":"began")") != std::string::npos;
        };
        EXPECT_TRUE(eventually(walks)) << kind << '\n' << sandbox->log();
    }
}

}  // namespace
}  // namespace nv::test
