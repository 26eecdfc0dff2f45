#include "launcher/launch.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

/// The linker's name for this program's own file header, which the system has mapped with the program.
extern "C" [[gnu::visibility("hidden")]] const ElfW(Ehdr) __ehdr_start;

namespace nv::launcher {
namespace {

/// The words that the system's loader replaces wherever a path names a library.
constexpr std::string_view kLoaderWords[] = {"ORIGIN", "LIB", "PLATFORM"};

enum class Place { First, Last };

void addToList(const char* variable, const std::string& entry, Place place) {
    const char* list = std::getenv(variable);
    if (!list || !*list) {
        setenv(variable, entry.c_str(), 1);
    } else {
        setenv(variable, (place == Place::First ? entry + ':' + list : list + (':' + entry)).c_str(), 1);
    }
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

/// Closes a file when it goes.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(descriptor_); }

    /// Whether the file has the objects at that offset.
    template <typename Object>
    bool read(Object* object, std::size_t count, std::uint64_t offset) const {
        const std::size_t size = count * sizeof(Object);
        return pread(descriptor_, object, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }

private:
    int descriptor_;
};

std::string becauseOf(int error) {
    return error == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(error);
}

/// What the system's loader checks before it maps a library, and a segment that lies past the file's end, which it
/// would map all the same and which would crash the game once touched.
std::optional<std::string> whyNotLoadable(const std::filesystem::path& library) {
    const int descriptor = open(library.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return becauseOf(errno);
    }
    const OpenFile file(descriptor);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return becauseOf(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return "is a folder";
    }
    if (!S_ISREG(status.st_mode)) {
        return "is not a file";
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size == 0) {
        return "is empty";
    }
    ElfW(Ehdr) header{};
    const bool isWhole = file.read(&header, 1, 0);
    if (std::memcmp(header.e_ident, ELFMAG, std::min<std::uint64_t>(SELFMAG, size)) != 0) {
        return "is not a library";
    }
    if (!isWhole) {
        return "is truncated";
    }
    const ElfW(Ehdr)& ours = __ehdr_start;
    if (header.e_ident[EI_CLASS] != ours.e_ident[EI_CLASS] || header.e_ident[EI_DATA] != ours.e_ident[EI_DATA] ||
        header.e_machine != ours.e_machine) {
        return "is built for another machine";
    }
    if (header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
        return "is not a shared library";
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!file.read(segments.data(), segments.size(), header.e_phoff)) {
        return "is truncated";
    }
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
            return "is truncated";
        }
    }
    const auto dynamic = std::ranges::find(segments, PT_DYNAMIC, &ElfW(Phdr)::p_type);
    if (dynamic == segments.end()) {
        return "is not a shared library";
    }
    std::vector<ElfW(Dyn)> entries(dynamic->p_filesz / sizeof(ElfW(Dyn)));
    if (!file.read(entries.data(), entries.size(), dynamic->p_offset)) {
        return "is truncated";
    }
    const auto flags = std::ranges::find(entries, DT_FLAGS_1, &ElfW(Dyn)::d_tag);
    if (flags != entries.end() && (flags->d_un.d_val & DF_1_PIE) != 0) {
        return "is a program";
    }
    return std::nullopt;
}

}  // namespace

void ensureLoadable(const std::filesystem::path& library) {
    if (const std::optional<std::string> reason = whyNotLoadable(library)) {
        throw UnusableFolder(library.string() + ' ' + *reason);
    }
}

std::filesystem::path installationDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries) {
    if (const std::optional<std::string> reason = whyNotPreloadable(folder.native())) {
        throw UnusableFolder("the system cannot preload a library from a folder whose name has " + *reason + ": " +
                             folder.string());
    }
    for (const std::string& library : libraries) {
        ensureLoadable(folder / library);
    }
#ifdef NV_SANITIZER_RUNTIME
    addToList("LD_PRELOAD", NV_SANITIZER_RUNTIME, Place::Last);
#endif
    // The loader splits LD_PRELOAD at spaces, but not its search path. There our folder comes first, so that no other
    // folder, nor an empty entry for the working folder, lends a library of the same name; the game takes it out
    // again for its children.
    const bool needsSearchPath = folder.native().find(' ') != std::string::npos;
    if (needsSearchPath) {
        addToList("LD_LIBRARY_PATH", folder, Place::First);
    }
    for (const std::string& library : libraries) {
        addToList("LD_PRELOAD", needsSearchPath ? library : (folder / library).string(), Place::Last);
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
