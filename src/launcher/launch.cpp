#include "launcher/launch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "launcher/load_check.h"
#include "libraries.h"

namespace nv::launcher {
namespace {

constexpr const char* kPreloadVariable = "LD_PRELOAD";
constexpr const char* kSearchPathVariable = "LD_LIBRARY_PATH";

enum class Place { First, Last };

void addToList(const char* variable, const std::string& entry, Place place) {
    const char* list = std::getenv(variable);
    if (!list || !*list) {
        setenv(variable, entry.c_str(), 1);
    } else {
        setenv(variable, (place == Place::First ? entry + ':' + list : list + (':' + entry)).c_str(), 1);
    }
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
        if (findLoaderWord(folder, word)) {
            return '$' + std::string(word);
        }
    }
    return std::nullopt;
}

/// The entries of LD_PRELOAD, which the loader splits at spaces and colons.
std::vector<std::string> preloadedNames() {
    std::vector<std::string> names;
    const char* list = std::getenv(kPreloadVariable);
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t end = std::min(rest.find_first_of(" :"), rest.size());
        if (end > 0) {
            names.emplace_back(rest.substr(0, end));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

void keepValue(const char* variable, const char* keeper) {
    const char* value = std::getenv(variable);
    setenv(keeper, value ? (kSetValueMark + std::string(value)).c_str() : "", 1);
}

/// Keeps the player's values for the game's children, unless a launch on the way to this one has kept them: its
/// loader is in the list then.
void keepPlayersValues(bool isUnderLaunch) {
    for (const auto& [variable, playersValue, launchedValue] : kPlayersVariables) {
        if (!isUnderLaunch || !std::getenv(playersValue)) {
            keepValue(variable, playersValue);
        }
    }
}

/// So that the game can tell whether a start script on the way has changed them.
void keepLaunchedValues() {
    for (const auto& [variable, playersValue, launchedValue] : kPlayersVariables) {
        keepValue(variable, launchedValue);
    }
}

/// Another installation's libraries would bring a second product into the game.
void stopPreloadingOthersOfOurs() {
    const LoadCheck check;
    std::string others;
    bool namesOurs = false;
    for (const std::string& name : preloadedNames()) {
        const std::optional<SharedObject> library = check.preloaded(name);
        if (library && library->identity) {
            namesOurs = true;
        } else {
            others += (others.empty() ? "" : ":") + name;
        }
    }
    keepPlayersValues(namesOurs);
    if (others.empty()) {
        unsetenv(kPreloadVariable);
    } else {
        setenv(kPreloadVariable, others.c_str(), 1);
    }
}

void throwIf(const std::optional<std::string>& reason) {
    if (reason) {
        throw UnusableFolder(*reason);
    }
}

}  // namespace

void ensureLoadable(const std::vector<std::filesystem::path>& libraries) {
    LoadCheck check;
    for (const std::filesystem::path& library : libraries) {
        throwIf(check.whyNotLoadable(library));
    }
}

void ensureOurs(const std::vector<std::filesystem::path>& libraries) {
    for (const std::filesystem::path& library : libraries) {
        const std::variant<SharedObject, Unloadable> reading = readSharedObject(library);
        if (const auto* unloadable = std::get_if<Unloadable>(&reading)) {
            throw UnusableFolder(library.string() + ' ' + unloadable->reason);
        }
        const std::optional<std::string>& identity = std::get<SharedObject>(reading).identity;
        if (identity != kBuildIdentity) {
            throw UnusableFolder(library.string() +
                                 (identity ? " is from another build of ours" : " is not one of ours"));
        }
    }
    ensureLoadable(libraries);
}

std::filesystem::path installationDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries) {
    if (const std::optional<std::string> reason = whyNotPreloadable(folder.native())) {
        throw UnusableFolder("the system cannot preload a library from a folder whose name has " + *reason + ": " +
                             folder.string());
    }
    stopPreloadingOthersOfOurs();
#ifdef NV_SANITIZER_RUNTIME
    addToList(kPreloadVariable, NV_SANITIZER_RUNTIME, Place::Last);
#endif
    // The loader splits LD_PRELOAD at spaces, but not its search path. There our folder comes first, so that no other
    // folder, nor an empty entry for the working folder, lends a library of the same name; the game hands its
    // children the player's value.
    const bool needsSearchPath = folder.native().find(' ') != std::string::npos;
    if (needsSearchPath) {
        addToList(kSearchPathVariable, folder, Place::First);
    }
    for (const std::string& library : libraries) {
        addToList(kPreloadVariable, needsSearchPath ? library : (folder / library).string(), Place::Last);
    }
    std::vector<std::filesystem::path> files;
    for (const std::string& library : libraries) {
        files.push_back(folder / library);
    }
    ensureLoadable(files);
    keepLaunchedValues();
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
