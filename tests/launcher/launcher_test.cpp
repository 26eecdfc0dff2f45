#include <gmock/gmock.h>

#include <algorithm>

#include "libraries.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using platform::Path;
using testing::HasSubstr;

/// Copies the launcher and the libraries that it preloads into a folder of that name, as a moved installation has
/// them. Returns the copied launcher.
Path moveInstallation(const Path& root) {
    const Path libraries = platform::resourceBundleDirectory().parent_path();
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "lib");
    std::filesystem::copy(platform::helperProgram("nv-keymap"), root / "bin");
    for (const char* library : {kLoaderLibrary, kProductLibrary, kPlatformLibrary}) {
        std::filesystem::copy(libraries / library, root / "lib");
    }
    return root / "bin/nv-keymap";
}

TEST(Launcher, SaysWhyItCannotStartAGame) {
    Process bare({platform::helperProgram("nv-keymap")});
    EXPECT_EQ(bare.wait(), 2);
    EXPECT_THAT(bare.log(), HasSubstr("Usage: nv-keymap GAME"));

    Process absent({platform::helperProgram("nv-keymap"), "no-such-game"});
    EXPECT_EQ(absent.wait(), 127);
    EXPECT_THAT(absent.log(), HasSubstr("cannot start no-such-game"));
}

TEST(Launcher, FromAnyFolderThatTheLoaderTakesAStartScriptHandsTheLibraryOnToTheGameAndCarriesNoQt) {
    // A space takes the search path; the loader takes everything else here as it is.
    for (const std::string name : {"my games", "semi;colon\ttab\nline$HOME'\"\u00fc#%*"}) {
        const TemporaryFolder folder;
        const Path launcher = moveInstallation(folder.path() / name);

        // The script lists what it has mapped of Qt, the C++ runtime and ours, then runs the game.
        const std::string script = R"(
            grep -oE '[^/]*(Qt6|stdc\+\+|Helper|nvp)[^/]*$' /proc/$$/maps | sort -u
            echo "$1"
            shift
            "$@"
            exit 3)";
        Process game({launcher, "sh", "-c", script, "sh", "two words", NV_GUI_PROGRAM, kProductLibrary,
                      kPlatformLibrary, kLoaderLibrary},
                     {.environment = {{"XDG_DATA_HOME", folder.path()},
                                      {"XDG_RUNTIME_DIR", folder.path()},
                                      {"QT_QPA_PLATFORM", "offscreen"},
                                      {"ASAN_OPTIONS", "detect_leaks=0"}}});
        EXPECT_EQ(game.wait(), 3) << name;
        // Of the preload, the game's children get only a sanitized build's runtime.
        EXPECT_THAT(game.output(),
                    testing::MatchesRegex("libnvpreload.so\ntwo words\n"
                                          "maps \\[libNVKeymappingHelper.so libnvplatform.so "
                                          "libnvpreload.so\\], children preload \\[([^]]*/libasan.so)?\\]\n"))
            << name;
        EXPECT_EQ(game.log(), "") << name;
        EXPECT_THAT(platform::listDirectory(folder.path()), testing::ElementsAre(name));
    }
}

TEST(Launcher, RefusesInOneLineAFolderThatTheLoaderCannotPreloadFrom) {
    const struct {
        const char* folder;
        const char* reason;
    } cases[] = {
        {"co:lon", "a colon"},        {"sp ace;semi", "a space and a semicolon"},
        {"at $ORIGIN", "$ORIGIN"},    {"${LIB}s", "$LIB"},
        {"$PLATFORM-1", "$PLATFORM"},
    };
    for (const auto& refused : cases) {
        const TemporaryFolder folder;
        Process game({moveInstallation(folder.path() / refused.folder), "sh", "-c", "echo started"});
        EXPECT_EQ(game.wait(), 2) << refused.folder;
        EXPECT_EQ(game.output(), "") << refused.folder;
        const std::string& log = game.log();
        EXPECT_TRUE(log.starts_with("nv-keymap: ") && std::ranges::count(log, '\n') == 1) << log;
        EXPECT_THAT(log, testing::AllOf(HasSubstr(refused.reason), HasSubstr(folder.path() / refused.folder)));
    }
}

}  // namespace
}  // namespace nv::test
