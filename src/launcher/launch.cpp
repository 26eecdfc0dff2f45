#include "launcher/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace nv::launcher {
namespace {

void appendToList(const char* variable, const std::string& entry) {
    const char* list = std::getenv(variable);
    setenv(variable, (list && *list ? list + (':' + entry) : entry).c_str(), 1);
}

}  // namespace

std::filesystem::path installationDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries) {
    if (folder.native().find(':') != std::string::npos) {
        throw std::runtime_error("no library can be loaded from a path with a colon: " + folder.string());
    }
#ifdef NV_SANITIZER_RUNTIME
    appendToList("LD_PRELOAD", NV_SANITIZER_RUNTIME);
#endif
    // The loader splits LD_PRELOAD at spaces, but not its search path.
    const bool needsSearchPath = folder.native().find(' ') != std::string::npos;
    if (needsSearchPath) {
        appendToList("LD_LIBRARY_PATH", folder);
    }
    for (const std::string& library : libraries) {
        const std::filesystem::path file = folder / library;
        if (access(file.c_str(), R_OK) != 0) {
            throw std::runtime_error(file.string() + " is missing");
        }
        appendToList("LD_PRELOAD", needsSearchPath ? library : file.string());
    }
}

void execute(std::vector<std::string> command) {
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    execvp(arguments.front(), arguments.data());
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot start " + command.front());
}

}  // namespace nv::launcher
