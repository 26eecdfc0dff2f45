#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/shared_object.h"

namespace nv::launcher {

/// The words that the system's loader replaces wherever a path names a library. The first stands for the folder of the
/// library whose path it is, or of the program for the environment's paths; the others for the system's own folder of
/// libraries and the processor's platform, as the loader of this machine names them.
inline constexpr std::string_view kLoaderWords[] = {"ORIGIN", "LIB", "PLATFORM"};
inline constexpr std::string_view kOriginWord = kLoaderWords[0];
inline constexpr std::string_view kLibraryWord = kLoaderWords[1];
inline constexpr std::string_view kPlatformWord = kLoaderWords[2];

/// Where "$WORD" that no letter, digit or underscore follows, or "${WORD}", begins in the text from that place on,
/// and how long it is. The system's loader replaces such words wherever a path names a library.
std::optional<std::pair<std::size_t, std::size_t>> findLoaderWord(std::string_view text, std::string_view word,
                                                                  std::size_t from = 0);

/// Follows the system's loader as it loads libraries into a process one after another, each with those that it
/// needs, found as the loader finds them with the environment as it is now: by a name that a library loaded before
/// answers to, else in the folders that the library and LD_LIBRARY_PATH name, the system's cache and its folders,
/// each with the subfolders that the loader looks in first for this processor. Reads only the files, so that none of
/// their code runs.
class LoadCheck {
public:
    /// The loader takes "$ORIGIN" in LD_LIBRARY_PATH and LD_PRELOAD for the folder of the program that it starts,
    /// which is not known for a program that is no machine's code, such as a script. It searches the DT_RPATH of the
    /// program whose code the kernel runs, which is a script's interpreter, for the libraries of every library that
    /// has no DT_RUNPATH.
    explicit LoadCheck(std::optional<std::filesystem::path> programFolder = std::nullopt,
                       const std::optional<std::filesystem::path>& machineCode = std::nullopt);

    /// Why the launcher cannot tell where the loader will look for libraries in the program, with these entries of
    /// LD_PRELOAD: "$ORIGIN" where the program's folder is not known.
    std::optional<std::string> whyUnforeseeable(std::span<const std::string> preloaded) const;

    /// Why the loader could not load the library, or one that it needs: a sentence that begins with its path.
    std::optional<std::string> whyNotLoadable(const std::filesystem::path& library);

    /// The library that the loader would take for a name in LD_PRELOAD, if it could load it.
    std::optional<SharedObject> preloaded(const std::string& name) const;

private:
    struct Loaded {
        std::filesystem::path file;
        SharedObject object;
        /// The library that first needed it, whose DT_RPATH the loader searches for it too.
        std::optional<std::size_t> neededBy;
    };

    /// Offers the files that the loader tries for a name, in turn, until one is taken.
    void offerCandidates(const std::string& name, std::optional<std::size_t> neededBy,
                         const std::function<bool(const std::filesystem::path&)>& isTaken) const;
    /// The text with the loader's words replaced, or nothing if one stands for a folder that is not known.
    std::optional<std::string> expanded(std::string_view text, const std::filesystem::path* origin) const;
    /// The folders of a search path with the loader's words replaced.
    std::vector<std::string> foldersOf(std::string_view list, std::string_view separators,
                                       const std::filesystem::path* origin) const;
    /// Those that the loader tries in each folder, subfolders first. Whether one is taken.
    bool offerFiles(const std::vector<std::string>& folders, const std::string& name,
                    const std::function<bool(const std::filesystem::path&)>& isTaken) const;
    /// "A needs B, which", up to the library.
    std::string pathTo(std::size_t index) const;
    void add(std::filesystem::path file, SharedObject object, std::optional<std::size_t> neededBy);

    /// Whether the folder, or the subfolder of one, holds an entry of the name, as far as a list of it tells.
    bool mayHold(const std::string& folder, const std::string& entry) const;

    std::optional<std::filesystem::path> programFolder_;
    /// The program that the loader starts, with nothing that needed it.
    std::optional<Loaded> program_;
    /// The entries of the folders that have been searched, each listed once, or nothing for one that the player may
    /// look in but not list.
    mutable std::map<std::string, std::optional<std::set<std::string>>> listings_;
    /// What the loader writes for $PLATFORM, and the subfolders that it looks in, as it has chosen them in this
    /// process, which runs on the same processor with the same environment as the game will.
    std::string platform_;
    std::vector<std::string> subfolders_;
    /// The levels of the x86-64 architecture that the loader has found the processor to have, as a library's note
    /// gives those that it needs.
    std::uint32_t levels_;
    std::vector<Loaded> loaded_;
    /// The names that the loaded libraries answer to.
    std::set<std::string> names_;
};

}  // namespace nv::launcher
