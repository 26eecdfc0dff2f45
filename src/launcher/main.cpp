#include <cstdio>
#include <exception>
#include <iterator>
#include <string_view>

#include "launcher/launch.h"
#include "libraries.h"

namespace {

constexpr const char* kUsage =
    "Usage: nv-keymap GAME [ARGUMENTS]\n"
    "Starts a Qt 6 game so that a Bluetooth controller can play it.\n";

constexpr int kBadUsage = 2;
/// Where the installation lies, what it holds or how the game is installed, the game would start without the library.
constexpr int kRefused = 2;
/// As a shell answers for a command that it cannot run.
constexpr int kCannotStart = 127;

}  // namespace

int main(int argc, char** argv) {
    using namespace nv::launcher;

    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first.empty() || first.starts_with('-')) {
        std::fputs(kUsage, stderr);
        return kBadUsage;
    }
    try {
        const std::filesystem::path program = programFile(argv[1]);
        ensurePlayersRights(program);
        const std::filesystem::path folder = installationDirectory() / "lib";
        // The loader brings the others into the game after itself, and a fault there would only reach the game's log.
        const std::vector<std::string> loadedAfter(std::begin(nv::kGameLibraries), std::end(nv::kGameLibraries));
        std::vector<std::filesystem::path> libraries = {folder / nv::kLoaderLibrary};
        for (const std::string& library : loadedAfter) {
            libraries.push_back(folder / library);
        }
        ensureOurs(libraries);
        preload(folder, {nv::kLoaderLibrary}, loadedAfter, program);
        execute({argv + 1, argv + argc});
    } catch (const Refusal& error) {
        std::fprintf(stderr, "nv-keymap: %s\n", error.what());
        return kRefused;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nv-keymap: %s\n", error.what());
        return kCannotStart;
    }
}
