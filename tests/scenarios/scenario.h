#pragma once

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/sandbox_run.h"

namespace nv::test {

/// A stored position on the default screen. The engine keeps each coordinate in 256ths.
inline platform::Point onScreen(double x, double y) {
    return {std::floor(x * 256) / 256 * 1334, std::floor(y * 256) / 256 * 750};
}

/// Controls of the shipped configuration.
inline const platform::Point kFire = onScreen(0.88, 0.76);
inline const platform::Point kDash = onScreen(0.66, 0.88);
inline const platform::Point kStick = onScreen(0.16, 0.72);

MATCHER_P(IsNear, point, "") {
    *result_listener << "at " << arg.x << "," << arg.y;
    return std::abs(arg.x - point.x) <= 1 && std::abs(arg.y - point.y) <= 1;
}

/// Script lines for one stroke of a key.
inline std::string stroke(std::string_view key) {
    return fmt::format("\npress {0}\nframes 2\nrelease {0}\nframes 9\n", key);
}

/// Script lines that open the editor through the menu, once the first run is over, and that apply its draft.
inline const std::string kOpenEditor = "\nwait 4\ntap @nv_km_logo_on\nwait 0.5\ntap \"调整配置\"\nwait 0.5\n";
inline const std::string kApply = "\ntap @btn_setting_modify\nwait 0.5\n";

/// Script lines that open the property editor of the icon that is placed there.
inline std::string editIconAt(platform::Point point) {
    return fmt::format("\ntap {0},{1}\ntap {0},{1}\nwait 0.5\n", point.x, point.y);
}

/// What the run has reported to one of the counters of the statistics service.
inline std::vector<std::string> countedWords(const SandboxRun& run, std::string_view path) {
    std::vector<std::string> words;
    for (const LoggedRequest& request : run.requests) {
        if (request.path == path) {
            words.push_back(request.fields.at("data"));
        }
    }
    return words;
}

/// A game's home, and scripts that are played in it.
class Scenario : public testing::Test {
protected:
    static constexpr const char* kDefaultsFile = "Library/Preferences/defaults.json";

    explicit Scenario(std::vector<std::string> options = {}) : sandbox_(std::move(options)) {}

    /// Whatever the script does, the game gets one begin and one end for each touch.
    SandboxRun play(std::string_view script, const std::vector<std::string>& options = {}) {
        SandboxRun run = sandbox_.play(script, options);
        EXPECT_TRUE(run.succeeded());
        EXPECT_TRUE(run.touchesAreBalanced());
        return run;
    }

    /// The player has seen the menu's hints and the editor's tutorial.
    void skipFirstRun() { sandbox_.writeFile(kDefaultsFile, R"({"isUpdateDown": "0", "isFirstDown": "0"})"); }

    /// Starts the game once to get the shipped configurations, and merges a patch into one of them.
    void patchConfiguration(const char* list, const char* patch) {
        play("frames 1");
        platform::Json file = sandbox_.localConfigurations();
        file[list][0].merge_patch(platform::Json::parse(patch));
        sandbox_.setLocalConfigurations(file);
    }

    Sandbox sandbox_;
};

}  // namespace nv::test
