// A file in a folder of libraries, as the launcher reads it before it starts the game: on its own, then as our library,
// which needs others. Those that it may find are the seeds, which lie beside it and in LD_LIBRARY_PATH; other names
// are looked for in the system's cache and folders, as the launcher looks for them. The seeds are made by
// support/make_library_seeds.py.

#include <fcntl.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "launcher/load_check.h"
#include "platform/core/environment.h"
#include "platform/core/files.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

using launcher::SharedObject;
using launcher::Unloadable;
using Path = std::filesystem::path;

/// "lib" is LD_LIBRARY_PATH. The input lies in "ours", as "libours.so".
constexpr struct {
    const char* name;
    const char* folder;
} kSeeds[] = {{"libplain.so", "lib"},
              {"libother.so", "lib"},
              {"libbroken.so", "lib"},
              {"libbeside.so", "ours"},
              {"libchain.so", "ours"}};

/// Reasons are a few words, and do not count.
constexpr std::size_t kMostWordsBytes = 256;

struct Allocations {
    bool isCounting = false;
    std::size_t largest = 0;
    std::size_t total = 0;
} allocations;

void count(const volatile void*, std::size_t size) {
    if (allocations.isCounting) {
        allocations.largest = std::max(allocations.largest, size);
        allocations.total += size;
    }
}

/// The sanitizer takes no hook for allocations without one for their release.
void uncount(const volatile void*) {}

class Input {
public:
    Input() {
        const Path folder = platform::hostInfo().home / "libraries";
        for (const auto& seed : kSeeds) {
            const std::optional<std::string> bytes = platform::readFile(Path(NV_CORPUS "/libraries") / seed.name);
            require(bytes && platform::createDirectories(folder / seed.folder) &&
                        platform::writeFile(folder / seed.folder / seed.name, *bytes),
                    "the seeds can be laid out");
        }
        require(setenv("LD_LIBRARY_PATH", (folder / "lib").c_str(), 1) == 0, "the environment can be set");
        path_ = folder / "ours" / "libours.so";
        descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        require(descriptor_ >= 0, "the input can be written");
        require(__sanitizer_install_malloc_and_free_hooks(count, uncount) != 0, "allocations can be counted");
    }

    const Path& put(std::string_view bytes) const {
        require(ftruncate(descriptor_, 0) == 0 &&
                    pwrite(descriptor_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
                "the input can be written");
        return path_;
    }

private:
    Path path_;
    int descriptor_;
};

/// The entries that a name is read for: they may lie anywhere in the file, each at a place of its own.
std::size_t entriesWithNames(std::string_view input) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + sizeof(ElfW(Sxword)) <= input.size(); ++at) {
        ElfW(Sxword) tag = 0;
        std::memcpy(&tag, input.data() + at, sizeof tag);
        count += tag == DT_NEEDED || tag == DT_SONAME || tag == DT_RPATH || tag == DT_RUNPATH ? 1 : 0;
    }
    return count;
}

/// However large the file's headers say that its parts are, the reading takes no more of each kind of table, headers,
/// entries or notes, than the file holds, nor of the identity that it copies, and no more than the longest path for a
/// name, with its share of the lists that keep them.
void requireBoundedReading(std::string_view input) {
    require(allocations.largest <= 4 * input.size() + kMostWordsBytes, "no part is larger than the file");
    require(allocations.total <= entriesWithNames(input) * (PATH_MAX + 256) + 4 * input.size() + kMostWordsBytes,
            "all that is read is bounded by the file's size");
}

void requireFromFile(std::string_view input, const SharedObject& object) {
    const auto isInFile = [&](const std::optional<std::string>& text) {
        return !text || (text->size() < PATH_MAX && text->find('\0') == std::string::npos &&
                         input.find(*text) != std::string_view::npos);
    };
    require(object.needed.size() <= input.size() / sizeof(ElfW(Dyn)), "each needed name has an entry of its own");
    require(std::ranges::all_of(object.needed, isInFile) && isInFile(object.soname) && isInFile(object.searchPath),
            "the names are the file's own");
    require(isInFile(object.identity), "the identity is the file's own");
}

}  // namespace

void runInput(std::string_view input) {
    static const Input place;
    const Path& file = place.put(input);

    allocations = {.isCounting = true};
    const std::variant<SharedObject, Unloadable> reading = launcher::readSharedObject(file);
    allocations.isCounting = false;
    requireBoundedReading(input);
    const auto* unloadable = std::get_if<Unloadable>(&reading);
    if (unloadable) {
        require(!unloadable->reason.empty(), "an unloadable file has a reason");
        require(unloadable->kind != Unloadable::Kind::Missing, "a file that is there is not missing");
    } else {
        requireFromFile(input, std::get<SharedObject>(reading));
    }

    require(launcher::readPlainFile(file, input.size()) == input, "a file is read whole");
    require(input.empty() || !launcher::readPlainFile(file, input.size() - 1), "a file is not read in part");

    const std::optional<std::string> why = launcher::LoadCheck().whyNotLoadable(file);
    if (unloadable) {
        require(why == file.string() + ' ' + unloadable->reason, "the check says why the file is unloadable");
    } else {
        require(!why || why->starts_with(file.string() + " needs "), "the check names what the library needs");
    }
}

}  // namespace nv::fuzz
