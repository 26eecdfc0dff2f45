#include "launcher/launch.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace nv::launcher {
namespace {

/// The words that the system's loader replaces wherever a path names a library.
constexpr std::string_view kLoaderWords[] = {"ORIGIN", "LIB", "PLATFORM"};

void appendToList(const char* variable, const std::string& entry) {
    const char* list = std::getenv(variable);
    setenv(variable, (list && *list ? list + (':' + entry) : entry).c_str(), 1);
}

/// "$WORD" that no letter, digit or underscore follows, or "${WORD}".
bool hasLoaderWord(std::string_view name, std::string_view word) {
    for (std::size_t sign = name.find('$'); sign != std::string_view::npos; sign = name.find('$', sign + 1)) {
        std::string_view rest = name.substr(sign + 1);
        const bool isBraced = rest.starts_with('{');
        rest.remove_prefix(isBraced ? 1 : 0);
        if (!rest.starts_with(word)) {
            continue;
        }
        rest.remove_prefix(word.size());
        const bool goesOn = !rest.empty() && (std::isalnum(static_cast<unsigned char>(rest[0])) || rest[0] == '_');
        if (isBraced ? rest.starts_with('}') : !goesOn) {
            return true;
        }
    }
    return false;
}

/// The loader splits LD_PRELOAD at spaces and colons and its search path at colons and semicolons, and replaces its
/// own words in both: a space alone can go through the search path, but nothing else of these can be preloaded.
std::optional<std::string> whyNotPreloadable(std::string_view folder) {
    if (folder.find(':') != std::string_view::npos) {
        return "a colon";
    }
    if (folder.find(' ') != std::string_view::npos && folder.find(';') != std::string_view::npos) {
        return "a space and a semicolon";
    }
    for (const std::string_view word : kLoaderWords) {
        if (hasLoaderWord(folder, word)) {
            return '$' + std::string(word);
        }
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path installationDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries) {
    if (const std::optional<std::string> reason = whyNotPreloadable(folder.native())) {
        throw UnusableFolder("the system cannot preload a library from a folder whose name has " + *reason + ": " +
                             folder.string());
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
            throw UnusableFolder(file.string() + " is missing");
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
