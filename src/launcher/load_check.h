#pragma once

#include <cstddef>
#include <filesystem>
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
/// library whose path it is; only the running loader knows what the others stand for.
inline constexpr std::string_view kLoaderWords[] = {"ORIGIN", "LIB", "PLATFORM"};
inline constexpr std::string_view kOriginWord = kLoaderWords[0];
inline constexpr std::span<const std::string_view> kMachineWords = std::span(kLoaderWords).subspan<1>();

/// Where "$WORD" that no letter, digit or underscore follows, or "${WORD}", begins in the text from that place on,
/// and how long it is. The system's loader replaces such words wherever a path names a library.
std::optional<std::pair<std::size_t, std::size_t>> findLoaderWord(std::string_view text, std::string_view word,
                                                                  std::size_t from = 0);

/// Follows the system's loader as it loads libraries into a process one after another, each with those that it
/// needs, found as the loader finds them with the environment as it is now: by a name that a library loaded before
/// answers to, else in the folders that the library and LD_LIBRARY_PATH name, the system's cache and its folders.
/// Reads only the files, so that none of their code runs.
class LoadCheck {
public:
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

    /// The files that the loader tries for a name, in turn.
    std::vector<std::filesystem::path> candidates(const std::string& name, std::optional<std::size_t> neededBy) const;
    /// "A needs B, which", up to the library.
    std::string pathTo(std::size_t index) const;
    void add(std::filesystem::path file, SharedObject object, std::optional<std::size_t> neededBy);

    std::vector<Loaded> loaded_;
    /// The names that the loaded libraries answer to.
    std::set<std::string> names_;
};

}  // namespace nv::launcher
