#include "launcher/load_check.h"

#include <cpuid.h>
#include <elf.h>
#include <sys/auxv.h>

// The C library asks the loader how it sees the processor in a header for C, which Clang's C++ does not take as is.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <system_error>
#include <variant>

namespace nv::launcher {
namespace {

using Path = std::filesystem::path;

constexpr const char* kSystemCache = "/etc/ld.so.cache";
constexpr const char* kSearchPathVariable = "LD_LIBRARY_PATH";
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

#if !defined(__x86_64__)
#error "The subfolders that the system's loader looks in are those of x86-64."
#endif

constexpr const char* kLevelsFolder = "glibc-hwcaps/";

/// The levels of the x86-64 architecture, best first, whose subfolders the loader looks in where the processor, as the
/// loader sees it with the environment's tunables, has every feature of the level and of those below it.
std::vector<std::string> levelSubfolders() {
    const bool two = CPU_FEATURE_ACTIVE(CMPXCHG16B) && CPU_FEATURE_ACTIVE(LAHF64_SAHF64) &&
                     CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(SSE3) && CPU_FEATURE_ACTIVE(SSSE3) &&
                     CPU_FEATURE_ACTIVE(SSE4_1) && CPU_FEATURE_ACTIVE(SSE4_2);
    const bool three = two && CPU_FEATURE_ACTIVE(AVX) && CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) &&
                       CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(F16C) && CPU_FEATURE_ACTIVE(FMA) &&
                       CPU_FEATURE_ACTIVE(LZCNT) && CPU_FEATURE_ACTIVE(MOVBE);
    const bool four = three && CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) &&
                      CPU_FEATURE_ACTIVE(AVX512CD) && CPU_FEATURE_ACTIVE(AVX512DQ) && CPU_FEATURE_ACTIVE(AVX512VL);
    std::vector<std::string> subfolders;
    for (const auto& [level, has] : {std::pair{"x86-64-v4", four}, {"x86-64-v3", three}, {"x86-64-v2", two}}) {
        if (has) {
            subfolders.push_back(std::string(kLevelsFolder) + level);
        }
    }
    return subfolders;
}

/// The levels of the x86-64 architecture, as the bits of a library's property note, that the loader has judged the
/// processor to have for such notes as it started: by the features that the processor has, and for those of the vector
/// registers, that the system keeps their state, before the environment's tunables took any away.
std::uint32_t processorLevels() {
    const bool baseline = CPU_FEATURE_PRESENT(CMOV) && CPU_FEATURE_PRESENT(CX8) && CPU_FEATURE_PRESENT(FPU) &&
                          CPU_FEATURE_PRESENT(FXSR) && CPU_FEATURE_PRESENT(MMX) && CPU_FEATURE_PRESENT(SSE) &&
                          CPU_FEATURE_PRESENT(SSE2);
    const bool two = baseline && CPU_FEATURE_PRESENT(CMPXCHG16B) && CPU_FEATURE_PRESENT(LAHF64_SAHF64) &&
                     CPU_FEATURE_PRESENT(POPCNT) && CPU_FEATURE_PRESENT(SSE3) && CPU_FEATURE_PRESENT(SSSE3) &&
                     CPU_FEATURE_PRESENT(SSE4_1) && CPU_FEATURE_PRESENT(SSE4_2);
    std::uint32_t kept = 0;
    std::uint32_t keptHigh = 0;
    if (CPU_FEATURE_PRESENT(OSXSAVE)) {
        asm("xgetbv" : "=a"(kept), "=d"(keptHigh) : "c"(0));
    }
    constexpr std::uint32_t kAvxState = 0b110;
    constexpr std::uint32_t kAvx512State = 0b1110'0000;
    const bool three = two && (kept & kAvxState) == kAvxState && CPU_FEATURE_PRESENT(AVX) &&
                       CPU_FEATURE_PRESENT(AVX2) && CPU_FEATURE_PRESENT(BMI1) && CPU_FEATURE_PRESENT(BMI2) &&
                       CPU_FEATURE_PRESENT(F16C) && CPU_FEATURE_PRESENT(FMA) && CPU_FEATURE_PRESENT(LZCNT) &&
                       CPU_FEATURE_PRESENT(MOVBE);
    const bool four = three && (kept & kAvx512State) == kAvx512State && CPU_FEATURE_PRESENT(AVX512F) &&
                      CPU_FEATURE_PRESENT(AVX512BW) && CPU_FEATURE_PRESENT(AVX512CD) && CPU_FEATURE_PRESENT(AVX512DQ) &&
                      CPU_FEATURE_PRESENT(AVX512VL);
    return (baseline ? GNU_PROPERTY_X86_ISA_1_BASELINE : 0) | (two ? GNU_PROPERTY_X86_ISA_1_V2 : 0) |
           (three ? GNU_PROPERTY_X86_ISA_1_V3 : 0) | (four ? GNU_PROPERTY_X86_ISA_1_V4 : 0);
}

/// The older subfolders, for the processor's features by their bit in the loader's AT_HWCAP, for the platform, and
/// "tls" for every processor.
constexpr std::string_view kFeatureFolders[] = {"sse2", "x86_64", "avx512_1"};
constexpr const char* kEveryProcessorsFolder = "tls";
/// The loader looks for those features only, unless a tunable or LD_HWCAP_MASK names others.
constexpr std::uint64_t kLookedForFeatures = 0b110;
constexpr std::string_view kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kFeaturesTunable = "glibc.cpu.hwcap_mask";
constexpr const char* kFeaturesVariable = "LD_HWCAP_MASK";

/// A tunable comes before the older variable, wherever each stands in the environment. The loader reads as much of
/// the value as is a number, in C's way, and nothing as none.
std::uint64_t lookedForFeatures() {
    std::optional<std::string> value;
    if (const char* variable = std::getenv(kFeaturesVariable)) {
        value = variable;
    }
    if (const char* tunables = std::getenv(kTunables.data())) {
        for (const std::string& tunable : split(tunables, ":")) {
            if (tunable.starts_with(kFeaturesTunable) && tunable[kFeaturesTunable.size()] == '=') {
                value = tunable.substr(kFeaturesTunable.size() + 1);
            }
        }
    }
    return value ? std::strtoull(value->c_str(), nullptr, 0) : kLookedForFeatures;
}

/// The kernel names the platform, and the loader a better one for the processors of one maker that it knows.
std::string platformName() {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the kernel hands the name's address as a number.
    const char* kernels = reinterpret_cast<const char*>(getauxval(AT_PLATFORM));
    unsigned int highest = 0;
    unsigned int maker[3] = {};
    if (__get_cpuid(0, &highest, &maker[0], &maker[2], &maker[1]) &&
        std::string_view(reinterpret_cast<const char*>(maker), sizeof maker) == "GenuineIntel") {
        if (CPU_FEATURE_ACTIVE(AVX512CD) && CPU_FEATURE_ACTIVE(AVX512ER) && CPU_FEATURE_ACTIVE(AVX512PF)) {
            return "xeon_phi";
        }
        if (CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA) && CPU_FEATURE_ACTIVE(BMI1) &&
            CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(LZCNT) && CPU_FEATURE_ACTIVE(MOVBE) &&
            CPU_FEATURE_ACTIVE(POPCNT)) {
            return "haswell";
        }
    }
    return kernels ? kernels : "";
}

/// In the loader's order: the levels that the processor has, best first, then every combination of "tls", the
/// platform and the features, in that order, from all of them down to one.
std::vector<std::string> loaderSubfolders(const std::string& platform) {
    std::vector<std::string> subfolders = levelSubfolders();
    std::vector<std::string> parts = {kEveryProcessorsFolder};
    if (!platform.empty()) {
        parts.push_back(platform);
    }
    // The loader's AT_HWCAP, which it has made its own for this processor.
    const std::uint64_t features = getauxval(AT_HWCAP) & lookedForFeatures();
    for (std::size_t bit = std::size(kFeatureFolders); bit-- > 0;) {
        if ((features >> bit & 1) != 0) {
            parts.emplace_back(kFeatureFolders[bit]);
        }
    }
    for (std::uint64_t combination = (1ULL << parts.size()) - 1; combination > 0; --combination) {
        std::string subfolder;
        for (std::size_t part = 0; part < parts.size(); ++part) {
            if ((combination >> (parts.size() - 1 - part) & 1) != 0) {
                subfolder += (subfolder.empty() ? "" : "/") + parts[part];
            }
        }
        subfolders.push_back(std::move(subfolder));
    }
    return subfolders;
}

/// The loader's "$LIB" is where the system keeps its own libraries, which it searches first, as seen from the root.
std::string_view libraryWord() {
    static const std::string word = split(NV_SYSTEM_LIBRARY_FOLDERS, ":").front().substr(1);
    return word;
}

/// The names in a folder; none where there is no folder, and nothing where it may not be listed, though the player
/// may open what it holds.
std::optional<std::set<std::string>> listFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return std::set<std::string>();
    }
    std::set<std::string> names;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        names.insert(entry->path().filename());
    }
    if (error) {
        return std::nullopt;
    }
    return names;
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

LoadCheck::LoadCheck(std::optional<Path> programFolder, const std::optional<Path>& machineCode)
    : programFolder_(std::move(programFolder)),
      platform_(platformName()),
      subfolders_(loaderSubfolders(platform_)),
      levels_(processorLevels()) {
    std::error_code error;
    // The loader's $ORIGIN for the program is the folder of its file, links followed.
    const Path program = machineCode ? std::filesystem::canonical(*machineCode, error) : Path();
    if (!machineCode || error) {
        return;
    }
    std::variant<SharedObject, Unloadable> reading = readSharedObject(program, true);
    if (auto* object = std::get_if<SharedObject>(&reading)) {
        program_ = Loaded{.file = program, .object = std::move(*object), .neededBy = std::nullopt};
    }
}

std::optional<std::string> LoadCheck::whyUnforeseeable(std::span<const std::string> preloaded) const {
    if (programFolder_) {
        return std::nullopt;
    }
    const char* searchPath = std::getenv(kSearchPathVariable);
    if (searchPath && findLoaderWord(searchPath, kOriginWord)) {
        return std::string(kSearchPathVariable) + " names $" + std::string(kOriginWord) +
               ", the folder of the game's program, which cannot be told through a script";
    }
    for (const std::string& name : preloaded) {
        if (name.find('/') != std::string::npos && findLoaderWord(name, kOriginWord)) {
            return "LD_PRELOAD names $" + std::string(kOriginWord) + " in " + name +
                   ", the folder of the game's program, which cannot be told through a script";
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
    const std::size_t first = loaded_.size() - 1;
    // Breadth first, as the loader goes, so that each name is found where the loader finds it first.
    for (std::size_t index = first; index < loaded_.size(); ++index) {
        for (std::size_t which = 0; which < loaded_[index].object.needed.size(); ++which) {
            const Path origin = loaded_[index].file.parent_path();
            const std::string name = expanded(loaded_[index].object.needed[which], &origin).value();
            if (names_.contains(name)) {
                continue;
            }
            // The loader passes by a file of another machine, and one that the player may not open, in case that
            // another folder has one of the name that it can take.
            std::optional<std::string> passedBy;
            std::optional<std::string> broken;
            std::optional<std::pair<Path, SharedObject>> found;
            offerCandidates(name, index, [&](const Path& file) {
                std::variant<SharedObject, Unloadable> candidate = readSharedObject(file);
                if (auto* object = std::get_if<SharedObject>(&candidate)) {
                    found.emplace(file, std::move(*object));
                    return true;
                }
                const Unloadable& unloadable = std::get<Unloadable>(candidate);
                if (unloadable.kind == Unloadable::Kind::Broken) {
                    broken = file.string() + ", which " + unloadable.reason;
                    return true;
                }
                if (unloadable.kind != Unloadable::Kind::Missing && !passedBy) {
                    passedBy = file.string() + ", which " + unloadable.reason;
                }
                return false;
            });
            if (broken) {
                return pathTo(index) + " needs " + *broken;
            }
            if (!found) {
                return pathTo(index) + " needs " + passedBy.value_or(name + ", which is missing");
            }
            names_.insert(name);
            add(std::move(found->first), std::move(found->second), index);
        }
    }
    // The loader looks at the levels that the libraries need once it has them all, from the last one back.
    for (std::size_t index = loaded_.size(); index-- > first;) {
        const Loaded& loaded = loaded_[index];
        if ((loaded.object.neededLevels & ~levels_) != 0) {
            return (loaded.neededBy ? pathTo(*loaded.neededBy) + " needs " + loaded.file.string() + ", which"
                                    : loaded.file.string()) +
                   " is built for a processor of a higher x86-64 level than this one";
        }
    }
    return std::nullopt;
}

std::optional<SharedObject> LoadCheck::preloaded(const std::string& name) const {
    std::optional<SharedObject> library;
    offerCandidates(name, std::nullopt, [&](const Path& file) {
        std::variant<SharedObject, Unloadable> candidate = readSharedObject(file);
        if (auto* object = std::get_if<SharedObject>(&candidate)) {
            library = std::move(*object);
            return true;
        }
        return std::get<Unloadable>(candidate).kind == Unloadable::Kind::Broken;
    });
    return library;
}

void LoadCheck::offerCandidates(const std::string& name, std::optional<std::size_t> neededBy,
                                const std::function<bool(const Path&)>& isTaken) const {
    const Loaded* library = neededBy ? &loaded_[*neededBy] : nullptr;
    const Path origin = library ? library->file.parent_path() : Path();
    // The loader replaces its words in a path, which LD_PRELOAD names from the game's program; a needed name has
    // them replaced already.
    if (name.find('/') != std::string::npos) {
        const Path* folder = library ? &origin : programFolder_ ? &*programFolder_ : nullptr;
        if (const std::optional<std::string> file = expanded(name, folder)) {
            isTaken(*file);
        }
        return;
    }
    // A library without a DT_RUNPATH searches its own DT_RPATH, then that of the one that needed it, and so on, and
    // last the program's, whose libraries come first. The program itself needs what LD_PRELOAD names.
    if (!library) {
        library = program_ ? &*program_ : nullptr;
    }
    if (!library || !library->object.isRunPath) {
        std::vector<const Loaded*> chain;
        for (std::optional<std::size_t> at = neededBy; at; at = loaded_[*at].neededBy) {
            chain.push_back(&loaded_[*at]);
        }
        if (program_) {
            chain.push_back(&*program_);
        }
        for (const Loaded* before : chain) {
            const Path folder = before->file.parent_path();
            if (before->object.searchPath && !before->object.isRunPath &&
                offerFiles(foldersOf(*before->object.searchPath, ":", &folder), name, isTaken)) {
                return;
            }
        }
    }
    // The loader takes $ORIGIN there for the game's own folder, whichever library it looks for.
    const char* searchPath = std::getenv(kSearchPathVariable);
    if (searchPath &&
        offerFiles(foldersOf(searchPath, ":;", programFolder_ ? &*programFolder_ : nullptr), name, isTaken)) {
        return;
    }
    const Path libraryFolder = library ? library->file.parent_path() : Path();
    if (library && library->object.isRunPath && library->object.searchPath &&
        offerFiles(foldersOf(*library->object.searchPath, ":", &libraryFolder), name, isTaken)) {
        return;
    }
    if (!library || library->object.searchesSystem) {
        const auto [first, end] = systemCache().equal_range(name);
        for (auto entry = first; entry != end; ++entry) {
            if (isTaken(entry->second)) {
                return;
            }
        }
        offerFiles(split(NV_SYSTEM_LIBRARY_FOLDERS, ":"), name, isTaken);
    }
}

std::optional<std::string> LoadCheck::expanded(std::string_view text, const Path* origin) const {
    const std::pair<std::string_view, std::optional<std::string_view>> values[] = {
        {kOriginWord, origin ? std::optional<std::string_view>(origin->native()) : std::nullopt},
        {kLibraryWord, libraryWord()},
        {kPlatformWord, platform_}};
    std::string result;
    // In one pass, as the loader goes, so that nothing that a word stands for is read for words again.
    for (std::size_t at = 0;;) {
        const std::size_t sign = text.find('$', at);
        result += text.substr(at, sign - at);
        if (sign == std::string_view::npos) {
            return result;
        }
        at = sign + 1;
        for (const auto& [word, value] : values) {
            const auto found = findLoaderWord(text, word, sign);
            if (found && found->first == sign) {
                if (!value) {
                    return std::nullopt;
                }
                result += *value;
                at = sign + found->second;
                break;
            }
        }
        if (at == sign + 1) {
            result += '$';
        }
    }
}

std::vector<std::string> LoadCheck::foldersOf(std::string_view list, std::string_view separators,
                                              const Path* origin) const {
    std::vector<std::string> folders;
    for (const std::string& folder : split(list, separators)) {
        // The loader leaves out a folder that one of its words stands in for in vain.
        if (std::optional<std::string> replaced = expanded(folder, origin)) {
            folders.push_back(std::move(*replaced));
        }
    }
    return folders;
}

/// An empty folder is the working folder, as for the loader. Most of the subfolders are missing in most folders, so
/// a file is offered only where the lists of the folders on its way have it.
bool LoadCheck::offerFiles(const std::vector<std::string>& folders, const std::string& name,
                           const std::function<bool(const Path&)>& isTaken) const {
    const auto offer = [&](const std::string& folder, std::string_view subfolder) {
        std::string file = folder;
        for (const std::string& entry : split(subfolder, "/")) {
            if (!mayHold(file, entry)) {
                return false;
            }
            file.append(file.empty() ? "" : "/").append(entry);
        }
        return isTaken(file);
    };
    for (const std::string& folder : folders) {
        for (const std::string& subfolder : subfolders_) {
            if (offer(folder, subfolder + '/' + name)) {
                return true;
            }
        }
        if (offer(folder, name)) {
            return true;
        }
    }
    return false;
}

bool LoadCheck::mayHold(const std::string& folder, const std::string& entry) const {
    auto [listing, isNew] = listings_.try_emplace(folder);
    if (isNew) {
        listing->second = listFolder(folder.empty() ? "." : folder);
    }
    return !listing->second || listing->second->contains(entry);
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
