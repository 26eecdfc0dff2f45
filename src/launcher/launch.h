#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

/// Starting a game with our libraries in it.
namespace nv::launcher {

/// The folder that holds the running program's "bin" and the "lib" beside it, wherever it has been moved.
std::filesystem::path installationDirectory();

/// A folder that the system's loader cannot preload from, or a library in it that the loader could not load.
class UnusableFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws UnusableFolder, in a sentence that begins with a file's path and gives the reason, unless the system's
/// loader, with the environment as it is now, could load these libraries one after the other into a program of this
/// machine, each with all that it needs. Runs none of their code.
void ensureLoadable(const std::vector<std::filesystem::path>& libraries);

/// As ensureLoadable, and each library must be one of this build.
void ensureOurs(const std::vector<std::filesystem::path>& libraries);

/// Sets the environment so that programs started from now on load these libraries of one folder, after any that it
/// names already but none of any installation of ours, and nothing of that name from another folder. Keeps the
/// values that it changes for the game's children. Throws UnusableFolder for a library that cannot be preloaded.
void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries);

/// Replaces this process by the command, which is looked up as a shell would. Throws std::system_error.
[[noreturn]] void execute(std::vector<std::string> command);

}  // namespace nv::launcher
