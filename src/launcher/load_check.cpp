#include "launcher/load_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <variant>

namespace nv::launcher {
namespace {

using Path = std::filesystem::path;

constexpr const char* kSystemCache = "/etc/ld.so.cache";
/// A system's cache has a few thousand entries.
constexpr std::uint64_t kMostCacheBytes = 16 * 1024 * 1024;
/// As the system's loader of these years writes and reads its cache.
constexpr std::string_view kCacheMagic = "glibc-ld.so.cache1.1";
constexpr std::size_t kCacheCountAt = 20;
constexpr std::size_t kCacheHeaderSize = 48;
struct CacheEntry {
    std::int32_t flags;
    std::uint32_t name;
    std::uint32_t file;
    std::uint32_t unused;
    std::uint64_t hardware;
};
constexpr std::int32_t kCacheTypeMask = 0xff;
constexpr std::int32_t kCacheTypeLibrary = 3;

std::vector<std::string> split(std::string_view list, std::string_view separators) {
    std::vector<std::string> entries;
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find_first_of(separators, start);
        entries.emplace_back(list.substr(start, end - start));
        if (end == std::string_view::npos) {
            return entries;
        }
        start = end + 1;
    }
}

/// The libraries' files by their names. Entries for a processor's special features are left out: the loader takes
/// those only where the processor has them, and otherwise the plain entry.
std::multimap<std::string, std::string> readSystemCache() {
    std::multimap<std::string, std::string> files;
    const std::optional<std::string> bytes = readPlainFile(kSystemCache, kMostCacheBytes);
    if (!bytes || !bytes->starts_with(kCacheMagic) || bytes->size() < kCacheHeaderSize) {
        return files;
    }
    const std::string_view cache = *bytes;
    const auto text = [&](std::uint32_t at) {
        return at < cache.size() ? cache.substr(at, cache.find('\0', at) - at) : std::string_view();
    };
    std::uint32_t count = 0;
    std::memcpy(&count, cache.data() + kCacheCountAt, sizeof count);
    const std::size_t room = (cache.size() - kCacheHeaderSize) / sizeof(CacheEntry);
    for (std::size_t index = 0; index < std::min<std::size_t>(count, room); ++index) {
        CacheEntry entry{};
        std::memcpy(&entry, cache.data() + kCacheHeaderSize + index * sizeof entry, sizeof entry);
        if ((entry.flags & kCacheTypeMask) == kCacheTypeLibrary && entry.hardware == 0) {
            files.emplace(text(entry.name), text(entry.file));
        }
    }
    return files;
}

const std::multimap<std::string, std::string>& systemCache() {
    static const std::multimap<std::string, std::string> files = readSystemCache();
    return files;
}

/// The folders of a search path with the loader's words replaced, leaving out those that only it could replace.
std::vector<std::string> foldersOf(std::string_view list, std::string_view separators, const Path* origin) {
    std::vector<std::string> folders;
    for (std::string folder : split(list, separators)) {
        const bool isKnown = std::ranges::none_of(
            kMachineWords, [&](std::string_view word) { return findLoaderWord(folder, word).has_value(); });
        std::optional<std::pair<std::size_t, std::size_t>> word = findLoaderWord(folder, kOriginWord);
        if (!isKnown || (word && !origin)) {
            continue;
        }
        for (; word; word = findLoaderWord(folder, kOriginWord, word->first + origin->native().size())) {
            folder.replace(word->first, word->second, origin->native());
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

/// An empty folder is the working folder, as for the loader.
void addFiles(std::vector<Path>& files, const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        files.push_back(folder.empty() ? Path(name) : Path(folder) / name);
    }
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> findLoaderWord(std::string_view text, std::string_view word,
                                                                  std::size_t from) {
    for (std::size_t sign = text.find('$', from); sign != std::string_view::npos; sign = text.find('$', sign + 1)) {
        std::string_view rest = text.substr(sign + 1);
        const bool isBraced = rest.starts_with('{');
        rest.remove_prefix(isBraced ? 1 : 0);
        if (!rest.starts_with(word)) {
            continue;
        }
        rest.remove_prefix(word.size());
        const bool goesOn = !rest.empty() && (std::isalnum(static_cast<unsigned char>(rest[0])) || rest[0] == '_');
        if (isBraced ? rest.starts_with('}') : !goesOn) {
            return std::pair{sign, 1 + word.size() + (isBraced ? 2 : 0)};
        }
    }
    return std::nullopt;
}

std::optional<std::string> LoadCheck::whyNotLoadable(const Path& library) {
    std::variant<SharedObject, Unloadable> reading = readSharedObject(library);
    if (const auto* unloadable = std::get_if<Unloadable>(&reading)) {
        return library.string() + ' ' + unloadable->reason;
    }
    names_.insert(library.string());
    add(library, std::get<SharedObject>(std::move(reading)), std::nullopt);
    // Breadth first, as the loader goes, so that each name is found where the loader finds it first.
    for (std::size_t index = loaded_.size() - 1; index < loaded_.size(); ++index) {
        for (std::size_t which = 0; which < loaded_[index].object.needed.size(); ++which) {
            const std::string name = loaded_[index].object.needed[which];
            if (names_.contains(name)) {
                continue;
            }
            // The loader passes a file of another machine by, in case that another folder has one for this.
            std::optional<Path> forAnotherMachine;
            bool isFound = false;
            for (const Path& file : candidates(name, index)) {
                std::variant<SharedObject, Unloadable> candidate = readSharedObject(file);
                if (auto* object = std::get_if<SharedObject>(&candidate)) {
                    names_.insert(name);
                    add(file, std::move(*object), index);
                    isFound = true;
                    break;
                }
                const Unloadable& unloadable = std::get<Unloadable>(candidate);
                if (unloadable.kind == Unloadable::Kind::Broken) {
                    return pathTo(index) + " needs " + file.string() + ", which " + unloadable.reason;
                }
                if (unloadable.kind == Unloadable::Kind::ForAnotherMachine && !forAnotherMachine) {
                    forAnotherMachine = file;
                }
            }
            if (!isFound) {
                return pathTo(index) + " needs " +
                       (forAnotherMachine ? forAnotherMachine->string() + ", which is built for another machine"
                                          : name + ", which is missing");
            }
        }
    }
    return std::nullopt;
}

std::optional<SharedObject> LoadCheck::preloaded(const std::string& name) const {
    for (const Path& file : candidates(name, std::nullopt)) {
        std::variant<SharedObject, Unloadable> candidate = readSharedObject(file);
        if (auto* object = std::get_if<SharedObject>(&candidate)) {
            return std::move(*object);
        }
        if (std::get<Unloadable>(candidate).kind == Unloadable::Kind::Broken) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<Path> LoadCheck::candidates(const std::string& name, std::optional<std::size_t> neededBy) const {
    const Loaded* library = neededBy ? &loaded_[*neededBy] : nullptr;
    const Path origin = library ? library->file.parent_path() : Path();
    if (name.find('/') != std::string::npos || name.find('$') != std::string::npos) {
        const std::vector<std::string> named = foldersOf(name, "", library ? &origin : nullptr);
        return {named.begin(), named.end()};
    }
    std::vector<Path> files;
    // A library without a DT_RUNPATH searches its own DT_RPATH, then that of the one that needed it, and so on.
    if (!library || !library->object.isRunPath) {
        for (std::optional<std::size_t> at = neededBy; at; at = loaded_[*at].neededBy) {
            const Loaded& before = loaded_[*at];
            const Path folder = before.file.parent_path();
            if (before.object.searchPath && !before.object.isRunPath) {
                addFiles(files, foldersOf(*before.object.searchPath, ":", &folder), name);
            }
        }
    }
    // Relative to the game's own folder, which the launcher does not know.
    if (const char* searchPath = std::getenv("LD_LIBRARY_PATH")) {
        addFiles(files, foldersOf(searchPath, ":;", nullptr), name);
    }
    if (library && library->object.isRunPath && library->object.searchPath) {
        addFiles(files, foldersOf(*library->object.searchPath, ":", &origin), name);
    }
    if (!library || library->object.searchesSystem) {
        const auto [first, end] = systemCache().equal_range(name);
        for (auto entry = first; entry != end; ++entry) {
            files.emplace_back(entry->second);
        }
        addFiles(files, split(NV_SYSTEM_LIBRARY_FOLDERS, ":"), name);
    }
    return files;
}

std::string LoadCheck::pathTo(std::size_t index) const {
    std::vector<std::size_t> chain;
    for (std::optional<std::size_t> at = index; at; at = loaded_[*at].neededBy) {
        chain.push_back(*at);
    }
    std::string text = loaded_[chain.back()].file.string();
    for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at) {
        text += " needs " + loaded_[*at].file.string() + ", which";
    }
    return text;
}

void LoadCheck::add(Path file, SharedObject object, std::optional<std::size_t> neededBy) {
    if (object.soname) {
        names_.insert(*object.soname);
    }
    loaded_.push_back({.file = std::move(file), .object = std::move(object), .neededBy = neededBy});
}

}  // namespace nv::launcher
