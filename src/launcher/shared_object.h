#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nv::launcher {

/// What the system's loader takes from a library's file before it maps it.
struct SharedObject {
    std::optional<std::string> soname;
    std::vector<std::string> needed;
    /// DT_RUNPATH, or else DT_RPATH, as the file has it: folders between colons, with the loader's words in them.
    std::optional<std::string> searchPath;
    /// A DT_RPATH is searched for the libraries that those which this one needs need too, and before LD_LIBRARY_PATH.
    bool isRunPath = false;
    /// Unless the library says otherwise, the loader goes on to the system's cache and folders.
    bool searchesSystem = true;
    /// The build identity in our note, in a library of any build of ours.
    std::optional<std::string> identity;
    /// The levels of the x86-64 architecture that the loader takes the library to need, as the bits of its property
    /// note, from the baseline up: it refuses a library that needs one that the processor lacks.
    std::uint32_t neededLevels = 0;
};

/// Why the system's loader would not load a file as a library, in words that follow its name.
struct Unloadable {
    enum class Kind {
        /// The loader looks on for another file of the name.
        Missing,
        /// As for a missing one, since the player may not open it.
        Unreadable,
        ForAnotherMachine,
        /// The loader stops there.
        Broken,
    };
    Kind kind;
    std::string reason;
};

/// Reads no more of the file than the loader's checks need, however large its headers say that its parts are, and
/// neither opens nor waits for what is not a plain file. A program is read for the folders that it names, which the
/// loader searches for the libraries of a process that it starts.
std::variant<SharedObject, Unloadable> readSharedObject(const std::filesystem::path& file, bool isProgram = false);

/// The bytes of a plain file of no more than that size.
std::optional<std::string> readPlainFile(const std::filesystem::path& file, std::uint64_t mostBytes);

}  // namespace nv::launcher
