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

/// Throws UnusableFolder, with the file's path and the reason, unless the system's loader can map the file as a shared
/// library for this program's machine. Looks only at the file: what it needs of the system is the game's to provide.
void ensureLoadable(const std::filesystem::path& library);

/// Sets the environment so that programs started from now on load these libraries of one folder, after any that it
/// names already, and nothing of that name from another folder. Throws UnusableFolder for a library that cannot be
/// preloaded.
void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries);

/// Replaces this process by the command, which is looked up as a shell would. Throws std::system_error.
[[noreturn]] void execute(std::vector<std::string> command);

}  // namespace nv::launcher
