#include <gmock/gmock.h>

#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using platform::Path;
using testing::HasSubstr;

TEST(Launcher, SaysWhyItCannotStartAGame) {
    Process bare({platform::helperProgram("nv-keymap")});
    EXPECT_EQ(bare.wait(), 2);
    EXPECT_THAT(bare.log(), HasSubstr("Usage: nv-keymap GAME"));

    Process absent({platform::helperProgram("nv-keymap"), "no-such-game"});
    EXPECT_EQ(absent.wait(), 127);
    EXPECT_THAT(absent.log(), HasSubstr("cannot start no-such-game"));
}

TEST(Launcher, WorksWhereverItIsMovedAndLeavesAProgramWithoutAGuiAlone) {
    const TemporaryFolder folder;
    const Path root = folder.path() / "my games";
    const Path library = platform::resourceBundleDirectory().parent_path() / "libNVKeymappingHelper.so";
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "lib");
    std::filesystem::copy(platform::helperProgram("nv-keymap"), root / "bin");
    std::filesystem::copy(library, root / "lib");
    std::filesystem::copy(library.parent_path() / "libnvplatform.so", root / "lib");

    // A game's start script loads the library, and must hand it on to the game.
    const std::string script = R"(
        while read -r line; do
            case $line in *"my games/"*Helper.so) echo "${line##*my games/} $LD_PRELOAD"; break; esac
        done </proc/self/maps
        echo "$1"
        exit 3)";
    Process game({root / "bin/nv-keymap", "sh", "-c", script, "sh", "two words"},
                 {.environment = {{"XDG_DATA_HOME", folder.path()}, {"ASAN_OPTIONS", "detect_leaks=0"}}});
    EXPECT_EQ(game.wait(), 3);
    EXPECT_THAT(game.output(),
                testing::MatchesRegex("lib/libNVKeymappingHelper.so .*libNVKeymappingHelper.so\ntwo words\n"));
    EXPECT_EQ(game.log(), "");
    EXPECT_THAT(platform::listDirectory(folder.path()), testing::ElementsAre("my games"));
}

}  // namespace
}  // namespace nv::test
