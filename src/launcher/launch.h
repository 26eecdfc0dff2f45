#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// Starting a game with our libraries in it.
namespace nv::launcher {

/// The folder that holds the running program's "bin" and the "lib" beside it, wherever it has been moved.
std::filesystem::path installationDirectory();

/// Why the game would start without our libraries, which the launcher says rather than start it.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A folder that the system's loader cannot preload from, or a library in it that the loader could not load.
class UnusableFolder : public Refusal {
public:
    using Refusal::Refusal;
};

/// A program that the system's loader starts with none of what the environment asks it to preload.
class UnusableGame : public Refusal {
public:
    using Refusal::Refusal;
};

/// The file that execute() starts for a command's first word, looked up as a shell would. Throws std::system_error.
std::filesystem::path programFile(const std::string& name);

/// Throws UnusableGame, in a sentence that names the program, for one that the kernel starts with other rights than the
/// player's, exactly where the kernel does: set-user-ID or set-group-ID to another, on a mount of the player's that
/// allows it, with an owner and a group that the player's user namespace knows; or with capabilities that take effect
/// at once or give it any, for a player who is not root, even one that may gain no rights. The loader ignores
/// LD_PRELOAD for it.
void ensurePlayersRights(const std::filesystem::path& program);

/// Throws UnusableFolder, in a sentence that begins with a library's path and gives the reason, unless each library is
/// one of this build.
void ensureOurs(const std::vector<std::filesystem::path>& libraries);

/// Sets the environment so that programs started from now on load these libraries of one folder, after any that it
/// names already but none of any installation of ours, and nothing of that name from another folder. Keeps the
/// values that it changes for the game's children. Throws UnusableFolder, in a sentence that begins with a file's path
/// and gives the reason, unless the system's loader, with the environment so, could load into the program these
/// libraries one after the other, then those that they load from the folder by their paths, each with all that it
/// needs. Runs none of their code. Without the program, the environment must not name the program's folder.
void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries,
             const std::vector<std::string>& loadedAfter = {},
             const std::optional<std::filesystem::path>& program = std::nullopt);

/// Replaces this process by the command, which is looked up as a shell would. Throws std::system_error.
[[noreturn]] void execute(std::vector<std::string> command);

}  // namespace nv::launcher
