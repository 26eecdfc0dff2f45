#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Starting a game with our libraries in it.
namespace nv::launcher {

inline constexpr const char* kProductLibrary = "libNVKeymappingHelper.so";

/// The folder that holds the running program's "bin" and the "lib" beside it, wherever it has been moved.
std::filesystem::path installationDirectory();

/// Sets the environment so that programs started from now on load these libraries of one folder, after any that it
/// names already. Throws std::runtime_error for a library that cannot be preloaded.
void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries);

/// Replaces this process by the command, which is looked up as a shell would. Throws std::system_error.
[[noreturn]] void execute(std::vector<std::string> command);

}  // namespace nv::launcher
