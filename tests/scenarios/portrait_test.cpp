#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "scenarios/scenario.h"

namespace nv::test {
namespace {

using platform::Json;
using platform::Rect;

/// Windows taller than wide: a small game's, and a phone's held upright.
struct Window {
    const char* option;
    double width;
    double height;
};

constexpr Window kPortraitWindows[] = {{"457x640", 457, 640}, {"750x1334", 750, 1334}};

const std::string kOpenMenu = "\nwait 4\ntap @nv_km_logo_off\nwait 0.5\n";

/// A tap that closes the menu if it is open, and then a finger that the game must get.
std::string fingerOnTheGame(const Window& window) {
    return fmt::format("\ntap {0},{1}\nwait 0.5\nmark finger\ntap {0},{1}\n", window.width / 2, window.height * 0.6);
}

void expectTheGameGetsTheFinger(const SandboxRun& run, const std::string& what) {
    EXPECT_EQ(phasesOf(run.touchesBetween("finger")), "began ended") << what;
}

/// What the player can see of ours lies within the window. The logo tucks itself away over the top edge.
void expectWithinWindow(const LoggedViews& views, const Window& window, const std::string& what) {
    // Half a point for rounding.
    const Rect bounds = Rect{0, 0, window.width, window.height}.inset(-0.5, -0.5);
    for (const LoggedView& view : views.views) {
        if ((!view.text.empty() || !view.image.empty()) && !view.image.starts_with("nv_km_logo")) {
            const Rect& frame = view.frame;
            EXPECT_TRUE(bounds.contains(frame.origin()) && frame.right() <= bounds.right() &&
                        frame.bottom() <= bounds.bottom())
                << what << ": " << view.className << " \"" << view.text << "\" @" << view.image << " at " << frame.x
                << "," << frame.y << " " << frame.width << "x" << frame.height;
        }
    }
}

/// The logo, in whichever state it is.
const LoggedView& logoIn(const LoggedViews& views) {
    const auto logo =
        std::ranges::find_if(views.views, [](const LoggedView& view) { return view.image.starts_with("nv_km_logo"); });
    if (logo == views.views.end()) {
        ADD_FAILURE() << "no logo";
        static const LoggedView kNone;
        return kNone;
    }
    return *logo;
}

bool keyIconsShown(const LoggedViews& views) {
    return std::ranges::count(views.views, "NVFloatingKeyMappingIcon", &LoggedView::className) > 0;
}

const std::string kMenuKey = stroke("SELECT");

class Portrait : public Scenario {
protected:
    Portrait() : Scenario({"--offline"}) { skipFirstRun(); }
};

TEST_F(Portrait, NoScreenOpensOverTheGameByItselfOrFromTheMenu) {
    const struct {
        std::string what, script;
    } cases[] = {
        {"the Bluetooth tips", "bluetooth off\n wait 11\n expect-no \"蓝牙未开启\""},
        {"the editor", kOpenMenu + "tap \"调整配置\"\n expect \"调整配置\"\n expect-no @btn_setting_modify"},
        {"the import", kOpenMenu + "tap \"导入配置\""},
        {"the strategy", kOpenMenu + "tap \"游戏攻略\""},
        {"the icon switch", kOpenMenu + "tap \"图标\\n开/关\"\n expect-no \"图标开关\""},
    };
    for (const Window& window : kPortraitWindows) {
        for (const auto& [what, script] : cases) {
            const SandboxRun run = play(script + "\nwait 1\n" + fingerOnTheGame(window), {"--screen", window.option});
            expectTheGameGetsTheFinger(run, what + " at " + window.option);
        }
    }
}

TEST_F(Portrait, AScreenThatIsOpenAsTheWindowTurnsClosesAndStaysClosedInLandscape) {
    const std::string kTutorialPending = R"({"isUpdateDown": "0"})";
    const std::string kTutorialDone = R"({"isUpdateDown": "0", "isFirstDown": "0"})";
    const struct {
        std::string what, defaults, open, shown, logo;
    } cases[] = {
        {"the Bluetooth tips", kTutorialDone, "bluetooth off\n wait 11", "@tutorial_OS11_ble_connect_error",
         "nv_km_logo_off"},
        {"the icon switch", kTutorialDone, kOpenMenu + "tap \"图标\\n开/关\"", "\"图标开关\"", "nv_km_logo_off"},
        {"the tutorial's end", kTutorialPending, "connect gamepad" + kOpenEditor + R"(
            drag @vantamap_gp_front_a @novice_guidabce_destination_backImg
            tap @vantamap_gp_front_a
            wait 0.5
            tap @novice_guidabce_left3_backImg
            drag @vantamap_gp_front_a @trash)" + kApply,
         "\"引导完成\"", "nv_km_logo_on"},
    };
    for (const Window& window : kPortraitWindows) {
        for (const auto& [what, defaults, open, shown, logo] : cases) {
            sandbox_.writeFile(kDefaultsFile, defaults);
            const SandboxRun run =
                play(fmt::format("{0}\nexpect {1}\nresize {2}\nframes 2\nexpect-no {1}{3}\n"
                                 "resize 1334x750\nwait 1\nexpect-no {1}\n"
                                 "tap @{4}\nwait 0.5\ntap \"调整配置\"\nwait 0.5\n"
                                 "expect @btn_setting_modify",
                                 open, shown, window.option, fingerOnTheGame(window), logo));
            expectTheGameGetsTheFinger(run, what + " at " + window.option);
        }
    }
}

TEST_F(Portrait, TheMenuTheDialogsAndTheToastsFitTheWindowAndLetGo) {
    const std::string kClose = "tap @icon_btn_close";
    const struct {
        std::string what, script, close;
    } cases[] = {
        {"the menu", kOpenMenu, ""},
        {"the dialog that Bluetooth off leads to", "bluetooth off" + kOpenMenu + "tap \"连接手柄\"\n wait 0.5", kClose},
        {"a dialog that was open as the window turned",
         "resize 1334x750" + kOpenMenu + "tap \"连接手柄\"\n wait 0.5\n resize {}\n frames 2\n expect \"正在连接手柄\"",
         kClose},
        {"a toast", "connect gamepad", ""},
    };
    for (const Window& window : kPortraitWindows) {
        for (const auto& [what, script, close] : cases) {
            const SandboxRun run =
                play(fmt::format(fmt::runtime(script), window.option) + "\nviews\n" + close + fingerOnTheGame(window),
                     {"--screen", window.option});
            ASSERT_FALSE(run.views.empty());
            expectWithinWindow(run.views.front(), window, what + " at " + window.option);
            expectTheGameGetsTheFinger(run, what + " at " + window.option);
        }
    }
}

TEST_F(Portrait, TheLogoLiesCentredOnTheTopEdgeOfAnyWindowAndATapOnItOpensTheMenu) {
    const Window windows[] = {
        {"375x812", 375, 812}, {"400x812", 400, 812},   {"640x800", 640, 800},   {"640x1000", 640, 1000},
        {"457x640", 457, 640}, {"750x1334", 750, 1334}, {"1334x750", 1334, 750}, {"812x375", 812, 375},
    };
    // Where the tucked logo still shows at the top edge.
    constexpr double kBelowTheEdge = 5;
    for (const Window& window : windows) {
        const std::string tap =
            fmt::format("\nwait 4\nviews\ntap {},{}\nwait 0.5\nexpect \"调整配置\"\n", window.width / 2, kBelowTheEdge);
        const struct {
            std::string how, script, screen;
        } ways[] = {
            {"started in", tap, window.option},
            {"turned or resized to", "resize " + std::string(window.option) + tap, "1334x750"},
        };
        for (const auto& [how, script, screen] : ways) {
            const std::string what = how + " " + window.option;
            const SandboxRun run = play(script, {"--screen", screen});
            ASSERT_EQ(run.views.size(), 1U) << what;
            const Rect& logo = logoIn(run.views.front()).frame;
            EXPECT_NEAR(logo.center().x, window.width / 2, 1) << what;
            EXPECT_LT(logo.y, 0) << what;
            EXPECT_GT(logo.bottom(), kBelowTheEdge) << what;
            EXPECT_TRUE(run.touches.empty()) << what;
        }
    }
}

TEST_F(Portrait, ADockedLogoStaysOnItsEdgeWithinTheTurnedWindowAndComesBackAsItTurnsBack) {
    const struct {
        std::string edge, to;
    } drags[] = {{"right", "1250,300"}, {"left", "80,500"}, {"bottom", "300,720"}, {"top", "1000,30"}};
    const Window turned = kPortraitWindows[1];
    for (const auto& [edge, to] : drags) {
        const SandboxRun run =
            play(fmt::format("wait 4\ndrag 667,15 {}\nwait 4\nviews\nresize {}\nwait 4\nviews\n"
                             "resize 1334x750\nwait 4\nviews",
                             to, turned.option));
        ASSERT_EQ(run.views.size(), 3U) << edge;
        const Rect before = logoIn(run.views[0]).frame;
        const Rect inPortrait = logoIn(run.views[1]).frame;
        const Rect after = logoIn(run.views[2]).frame;
        // The tucked logo shows less than half of itself, but well more than a quarter.
        const Rect shown = inPortrait.intersection({0, 0, turned.width, turned.height});
        EXPECT_GT(std::min(shown.width, shown.height), inPortrait.width / 4) << edge;
        for (const auto& [place, expected] :
             {std::pair{after.x, before.x}, {after.y, before.y}, {after.width, before.width}}) {
            EXPECT_NEAR(place, expected, 0.01) << edge;
        }
    }
}

TEST_F(Portrait, TheKeyIconsStayHiddenWhateverWouldShowThem) {
    sandbox_.writeFile(kDefaultsFile, R"({"isUpdateDown": "0", "isFirstDown": "0", "changeConfiguration": "1"})");
    // Two pages of the quick switch list, each configuration with its key somewhere else. Laid out for a landscape
    // window, every key would still lie within the portrait ones, where it would show.
    const auto configurations = [](const char* key) {
        Json list = Json::array();
        for (int n = 1; n <= 6; ++n) {
            const Json place{
                {"key", key}, {"type", 1}, {"sub_type", 0}, {"x", fmt::format("{}", n / 20.0)}, {"y", "0.5"}};
            list.push_back({{"title", fmt::format("配置{}", n)}, {"keys", {place}}});
        }
        return list;
    };
    sandbox_.setLocalConfigurations(
        {{"modify", 0}, {"gamepad_list", configurations("A")}, {"keyboard_mouse_list", configurations("Q")}});

    // Each of these shows the icons in a landscape window.
    const struct {
        std::string what, script;
    } paths[] = {
        {"the quick switch", kMenuKey + stroke("RB") + "press A B\n frames 2\n release A B\n frames 9"},
        {"the icon hot key", stroke("L3")},
        {"the icon key in the menu", kMenuKey + stroke("L3")},
        {"the menu's icon entry", kMenuKey + "tap \"隐藏图标\"\n wait 0.5"},
        {"a controller of another kind", "disconnect\n connect keyboard\n wait 1"},
    };
    const Window landscape{"1334x750", 1334, 750};
    for (const Window& window : {kPortraitWindows[0], kPortraitWindows[1], landscape}) {
        const bool portrait = window.height > window.width;
        for (const auto& [what, script] : paths) {
            const SandboxRun run =
                play("connect gamepad\n wait 1\n" + script + "\n wait 1\n views", {"--screen", window.option});
            ASSERT_EQ(run.views.size(), 1U) << what;
            EXPECT_EQ(keyIconsShown(run.views.front()), !portrait) << what << " at " << window.option;
        }
    }
}

}  // namespace
}  // namespace nv::test
