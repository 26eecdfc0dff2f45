#include "launcher/shared_object.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "libraries.h"

/// The linker's name for this program's own file header, which the system has mapped with the program.
extern "C" [[gnu::visibility("hidden")]] const ElfW(Ehdr) __ehdr_start;

namespace nv::launcher {
namespace {

/// The ABI versions of the GNU system that the loader of this C library's release knows, from 0 up.
constexpr unsigned char kGnuAbiVersions = 4;

/// A library has a few dozen dynamic entries and a few notes: far more is no library that the loader would take.
constexpr std::uint64_t kMostDynamicBytes = 64 * 1024;
constexpr std::uint64_t kMostNoteBytes = 64 * 1024;
/// The longest name that the loader could open.
constexpr std::uint64_t kMostNameBytes = 4096;

using Kind = Unloadable::Kind;

/// Closes a file when it goes, and reads only what lies in it.
class OpenFile {
public:
    OpenFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(descriptor_); }

    std::uint64_t size() const { return size_; }

    /// Whether the range lies in the file.
    bool has(std::uint64_t offset, std::uint64_t size) const { return offset <= size_ && size <= size_ - offset; }

    /// Whether the file has the objects at that offset.
    template <typename Object>
    bool read(Object* object, std::size_t count, std::uint64_t offset) const {
        const std::size_t size = count * sizeof(Object);
        return has(offset, size) &&
               pread(descriptor_, object, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }

    /// The objects from that offset, as many as lie in the file and no more than the bytes allow.
    template <typename Object>
    std::optional<std::vector<Object>> readUpTo(std::uint64_t offset, std::uint64_t size,
                                                std::uint64_t mostBytes) const {
        if (!has(offset, size)) {
            return std::nullopt;
        }
        std::vector<Object> objects(std::min(size, mostBytes) / sizeof(Object));
        if (!read(objects.data(), objects.size(), offset)) {
            return std::nullopt;
        }
        return objects;
    }

private:
    int descriptor_;
    std::uint64_t size_;
};

Unloadable because(Kind kind, std::string reason) {
    return {.kind = kind, .reason = std::move(reason)};
}

Unloadable becauseOf(int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return because(Kind::Missing, "is missing");
    }
    if (error == EACCES) {
        return because(Kind::Unreadable, std::string("cannot be read: ") + std::strerror(error));
    }
    return because(Kind::Broken, std::string("cannot be read: ") + std::strerror(error));
}

std::optional<Unloadable> whyNotPlain(mode_t mode) {
    if (S_ISDIR(mode)) {
        return because(Kind::Broken, "is a folder");
    }
    if (!S_ISREG(mode)) {
        return because(Kind::Broken, "is not a file");
    }
    return std::nullopt;
}

/// Opening a pipe or a device could wait or act on it, so the file is looked at first, and again once it is open.
std::variant<int, Unloadable> openPlain(const std::filesystem::path& file, struct stat& status) {
    if (stat(file.c_str(), &status) != 0) {
        return becauseOf(errno);
    }
    if (std::optional<Unloadable> reason = whyNotPlain(status.st_mode)) {
        return *reason;
    }
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        return becauseOf(errno);
    }
    if (fstat(descriptor, &status) != 0 || whyNotPlain(status.st_mode)) {
        close(descriptor);
        return because(Kind::Broken, "is not a file");
    }
    return descriptor;
}

/// Where a part that the loader maps at an address lies in the file, and how much of it does.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileRange(const std::vector<ElfW(Phdr)>& segments,
                                                                 std::uint64_t address) {
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
            const std::uint64_t into = address - segment.p_vaddr;
            return std::pair{segment.p_offset + into, segment.p_filesz - into};
        }
    }
    return std::nullopt;
}

/// The names that the dynamic entries point to, each with its null character within the table. The linker puts
/// them near one another, so the bytes read for one serve the next ones too.
class NameTable {
public:
    NameTable(const OpenFile& file, std::uint64_t offset, std::uint64_t size)
        : file_(file), offset_(offset), size_(size) {}

    std::optional<std::string> name(std::uint64_t at) {
        if (at >= size_) {
            return std::nullopt;
        }
        std::size_t end = at >= readAt_ ? read_.find('\0', at - readAt_) : std::string::npos;
        if (end == std::string::npos) {
            read_.assign(std::min(size_ - at, kMostNameBytes), '\0');
            readAt_ = at;
            if (!file_.read(read_.data(), read_.size(), offset_ + at)) {
                read_.clear();
                return std::nullopt;
            }
            end = read_.find('\0');
            if (end == std::string::npos) {
                return std::nullopt;
            }
        }
        return read_.substr(at - readAt_, end - (at - readAt_));
    }

private:
    const OpenFile& file_;
    std::uint64_t offset_;
    std::uint64_t size_;
    /// The last bytes read, and where in the table.
    std::string read_;
    std::uint64_t readAt_ = 0;
};

/// The identity in the note of ours, if one of the segments of notes has it.
std::optional<std::string> identityIn(const OpenFile& file, const std::vector<ElfW(Phdr)>& segments) {
    constexpr std::size_t kHeader = 3 * sizeof(std::uint32_t);
    // Notes do not lie over one another, so however many segments say that they hold some, all are in the file once.
    std::uint64_t unread = std::min(kMostNoteBytes, file.size());
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type != PT_NOTE) {
            continue;
        }
        const std::optional<std::vector<char>> notes = file.readUpTo<char>(segment.p_offset, segment.p_filesz, unread);
        if (!notes) {
            continue;
        }
        unread -= notes->size();
        const std::uint64_t alignment = segment.p_align == 8 ? 8 : 4;
        const auto aligned = [&](std::uint64_t size) { return (size + alignment - 1) / alignment * alignment; };
        for (std::uint64_t at = 0; at + kHeader <= notes->size();) {
            std::uint32_t header[3];
            std::memcpy(header, notes->data() + at, kHeader);
            const auto [ownerSize, identitySize, type] = header;
            const std::uint64_t owner = at + kHeader;
            const std::uint64_t identity = owner + aligned(ownerSize);
            if (identity > notes->size() || identitySize > notes->size() - identity) {
                break;
            }
            if (type == kIdentityNoteType &&
                std::string_view(notes->data() + owner, ownerSize) == std::string_view(kNoteOwner, sizeof kNoteOwner)) {
                const std::string_view bytes(notes->data() + identity, identitySize);
                return std::string(bytes.substr(0, bytes.find('\0')));
            }
            at = identity + aligned(identitySize);
        }
    }
    return std::nullopt;
}

/// The property note must be aligned to the size of an address, and so must the segment of notes that holds it.
constexpr std::uint64_t kPropertyAlignment = sizeof(ElfW(Addr));
constexpr std::string_view kPropertyOwner("GNU", 4);

/// The levels of the x86-64 architecture that a segment of notes gives as needed, as the loader of this C library's
/// release reads them: at the address where the segment lies once mapped, and as far as its size in memory says that
/// notes begin. Nothing where it holds no property note; none where the loader cannot read the note, or where the
/// segment has two of them.
std::optional<std::uint32_t> levelsInNotes(const OpenFile& file, const std::vector<ElfW(Phdr)>& segments,
                                           const ElfW(Phdr) & notes) {
    const auto range = fileRange(segments, notes.p_vaddr);
    if (!range) {
        return 0;
    }
    // The loader reads a note's description wherever its size takes it, past the segment's end too, so the bytes are
    // read as the parts of the note call for them.
    const std::uint64_t readable = std::min(range->second, kMostNoteBytes);
    std::vector<char> bytes;
    const auto read = [&](std::uint64_t at, void* into, std::uint64_t size) {
        const std::uint64_t end = at + size;
        if (end > readable) {
            return false;
        }
        if (end > bytes.size()) {
            bytes.resize(std::min(std::max({end, 2 * bytes.size(), notes.p_memsz}), readable));
            if (!file.read(bytes.data(), bytes.size(), range->first)) {
                return false;
            }
        }
        std::memcpy(into, bytes.data() + at, size);
        return true;
    };
    const auto aligned = [](std::uint64_t size) {
        return (size + kPropertyAlignment - 1) / kPropertyAlignment * kPropertyAlignment;
    };
    std::optional<std::uint32_t> levels;
    for (std::uint64_t at = 0; at + sizeof(ElfW(Nhdr)) < notes.p_memsz;) {
        ElfW(Nhdr) header{};
        if (!read(at, &header, sizeof header)) {
            return 0;
        }
        char owner[kPropertyOwner.size()] = {};
        const bool isProperties = header.n_namesz == sizeof owner && header.n_type == NT_GNU_PROPERTY_TYPE_0;
        if (isProperties && !read(at + sizeof header, owner, sizeof owner)) {
            return 0;
        }
        if (isProperties && std::string_view(owner, sizeof owner) == kPropertyOwner) {
            if (levels || header.n_descsz < 2 * sizeof(std::uint32_t) || header.n_descsz % kPropertyAlignment != 0) {
                return 0;
            }
            levels = 0;
            // Each property is a type, a size and its data, in the order of their types, which the loader reads until
            // it has the levels, or comes to a type past theirs.
            const std::uint64_t end = at + sizeof header + sizeof owner + header.n_descsz;
            std::uint32_t lastType = 0;
            for (std::uint64_t property = at + sizeof header + sizeof owner;;) {
                std::uint32_t typeAndSize[2] = {};
                if (!read(property, typeAndSize, sizeof typeAndSize)) {
                    return 0;
                }
                const auto [type, size] = typeAndSize;
                property += sizeof typeAndSize;
                if (type < lastType || property + size > end) {
                    return 0;
                }
                lastType = type;
                if (type == GNU_PROPERTY_1_NEEDED || type == GNU_PROPERTY_X86_FEATURE_1_AND ||
                    type == GNU_PROPERTY_X86_ISA_1_NEEDED) {
                    if (size != sizeof(std::uint32_t)) {
                        return 0;
                    }
                    if (type == GNU_PROPERTY_X86_ISA_1_NEEDED) {
                        if (!read(property, &*levels, sizeof *levels)) {
                            return 0;
                        }
                        break;
                    }
                } else if (type > GNU_PROPERTY_X86_ISA_1_NEEDED) {
                    break;
                }
                property += aligned(size);
                if (property > end || end - property < sizeof typeAndSize) {
                    break;
                }
            }
        }
        at += aligned(aligned(sizeof header + header.n_namesz) + header.n_descsz);
    }
    return levels;
}

/// The loader looks for the levels that a library needs in its segments of notes that are aligned as a property note
/// must be, from the last one back to the first that holds a property note. It passes by a segment of properties.
std::uint32_t neededLevelsIn(const OpenFile& file, const std::vector<ElfW(Phdr)>& segments) {
    for (auto notes = segments.rbegin(); notes != segments.rend(); ++notes) {
        if (notes->p_type != PT_NOTE || notes->p_align != kPropertyAlignment) {
            continue;
        }
        if (const std::optional<std::uint32_t> levels = levelsInNotes(file, segments, *notes)) {
            return *levels;
        }
    }
    return 0;
}

/// The rest of the identification, past the word size, as the loader checks it for a file of this machine's.
std::optional<Unloadable> whyNotIdentified(const unsigned char (&identification)[EI_NIDENT]) {
    if (identification[EI_DATA] != __ehdr_start.e_ident[EI_DATA]) {
        return because(Kind::Broken, "is built for a machine of the other byte order");
    }
    if (identification[EI_VERSION] != EV_CURRENT) {
        return because(Kind::Broken, "is of another ELF version");
    }
    const unsigned char system = identification[EI_OSABI];
    if (system != ELFOSABI_SYSV && system != ELFOSABI_GNU) {
        return because(Kind::Broken, "is built for another system");
    }
    const unsigned char version = identification[EI_ABIVERSION];
    if (version != 0 && (system != ELFOSABI_GNU || version >= kGnuAbiVersions)) {
        return because(Kind::Broken, "is built for another version of the system's ABI");
    }
    if (std::any_of(identification + EI_PAD, identification + EI_NIDENT,
                    [](unsigned char byte) { return byte != 0; })) {
        return because(Kind::Broken, "is damaged");
    }
    return std::nullopt;
}

/// What the system's loader checks before it maps a library, and a part that lies past the file's end, which it
/// would map all the same and which would crash the game once touched. Of a program, only what the loader reads from
/// it when the kernel has mapped it: a program linked statically has nothing for the loader.
std::variant<SharedObject, Unloadable> inspect(const OpenFile& file, bool isProgram) {
    const std::uint64_t size = file.size();
    if (size == 0) {
        return because(Kind::Broken, "is empty");
    }
    ElfW(Ehdr) header{};
    const bool isWhole = file.read(&header, 1, 0);
    if (!isWhole) {
        file.read(header.e_ident, std::min<std::uint64_t>(SELFMAG, size), 0);
    }
    if (std::memcmp(header.e_ident, ELFMAG, std::min<std::uint64_t>(SELFMAG, size)) != 0) {
        return because(Kind::Broken, "is not a library");
    }
    if (!isWhole) {
        return because(Kind::Broken, "is truncated");
    }
    // The loader passes by a file of the other word size, whatever else its identification says, and one for
    // another processor once the rest of it is right; anything else wrong there stops it.
    const ElfW(Ehdr)& ours = __ehdr_start;
    if (header.e_ident[EI_CLASS] != ours.e_ident[EI_CLASS]) {
        return because(Kind::ForAnotherMachine, "is built for another machine");
    }
    if (std::optional<Unloadable> reason = whyNotIdentified(header.e_ident)) {
        return *reason;
    }
    if (header.e_version != EV_CURRENT) {
        return because(Kind::Broken, "is of another ELF version");
    }
    if (header.e_machine != ours.e_machine) {
        return because(Kind::ForAnotherMachine, "is built for another machine");
    }
    const bool isTaken = isProgram ? header.e_type == ET_DYN || header.e_type == ET_EXEC : header.e_type == ET_DYN;
    if (!isTaken || header.e_phentsize != sizeof(ElfW(Phdr))) {
        return because(Kind::Broken, isProgram ? "is not a program" : "is not a shared library");
    }
    std::vector<ElfW(Phdr)> segments(file.has(header.e_phoff, header.e_phnum * sizeof(ElfW(Phdr))) ? header.e_phnum
                                                                                                   : 0);
    if (segments.size() != header.e_phnum || !file.read(segments.data(), segments.size(), header.e_phoff)) {
        return because(Kind::Broken, "is truncated");
    }
    // The loader maps a library's parts page by page, and the kernel a program's.
    static const auto kPageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        if (!isProgram && (segment.p_vaddr - segment.p_offset) % kPageSize != 0) {
            return because(Kind::Broken, "is damaged: a part of it lies at another place in its page than in the file");
        }
        if (!file.has(segment.p_offset, segment.p_filesz)) {
            return because(Kind::Broken, "is truncated");
        }
    }
    const auto dynamic = std::ranges::find(segments, PT_DYNAMIC, &ElfW(Phdr)::p_type);
    if (dynamic == segments.end()) {
        if (isProgram) {
            return SharedObject{};
        }
        return because(Kind::Broken, "is not a shared library");
    }
    const std::optional<std::vector<ElfW(Dyn)>> entries =
        file.readUpTo<ElfW(Dyn)>(dynamic->p_offset, dynamic->p_filesz, kMostDynamicBytes);
    if (!entries) {
        return because(Kind::Broken, "is truncated");
    }
    SharedObject object;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> soname;
    std::optional<std::uint64_t> runPath;
    std::optional<std::uint64_t> rPath;
    std::optional<std::uint64_t> names;
    std::uint64_t namesSize = 0;
    for (const ElfW(Dyn) & entry : *entries) {
        if (entry.d_tag == DT_NULL) {
            break;
        }
        const std::uint64_t value = entry.d_un.d_val;
        switch (entry.d_tag) {
            case DT_NEEDED:
                needed.push_back(value);
                break;
            case DT_SONAME:
                soname = value;
                break;
            case DT_RUNPATH:
                runPath = value;
                break;
            case DT_RPATH:
                rPath = value;
                break;
            case DT_STRTAB:
                names = value;
                break;
            case DT_STRSZ:
                namesSize = value;
                break;
            case DT_FLAGS_1:
                if ((value & DF_1_PIE) != 0 && !isProgram) {
                    return because(Kind::Broken, "is a program");
                }
                object.searchesSystem = (value & DF_1_NODEFLIB) == 0;
                break;
            default:
                break;
        }
    }
    const auto range = names ? fileRange(segments, *names) : std::nullopt;
    NameTable table(file, range ? range->first : 0, range ? std::min(namesSize, range->second) : 0);
    for (const std::uint64_t at : needed) {
        std::optional<std::string> name = table.name(at);
        if (!name) {
            return because(Kind::Broken, "is damaged");
        }
        object.needed.push_back(std::move(*name));
    }
    object.isRunPath = runPath.has_value();
    if (const std::optional<std::uint64_t> path = runPath ? runPath : rPath) {
        object.searchPath = table.name(*path);
        if (!object.searchPath) {
            return because(Kind::Broken, "is damaged");
        }
    }
    if (soname) {
        object.soname = table.name(*soname);
    }
    object.identity = identityIn(file, segments);
    if (!isProgram) {
        object.neededLevels = neededLevelsIn(file, segments);
    }
    return object;
}

}  // namespace

std::variant<SharedObject, Unloadable> readSharedObject(const std::filesystem::path& file, bool isProgram) {
    struct stat status {};
    const std::variant<int, Unloadable> opened = openPlain(file, status);
    if (const auto* reason = std::get_if<Unloadable>(&opened)) {
        return *reason;
    }
    return inspect(OpenFile(std::get<int>(opened), static_cast<std::uint64_t>(status.st_size)), isProgram);
}

std::optional<std::string> readPlainFile(const std::filesystem::path& file, std::uint64_t mostBytes) {
    struct stat status {};
    const std::variant<int, Unloadable> opened = openPlain(file, status);
    if (!std::holds_alternative<int>(opened)) {
        return std::nullopt;
    }
    const OpenFile open(std::get<int>(opened), static_cast<std::uint64_t>(status.st_size));
    std::optional<std::vector<char>> bytes = open.readUpTo<char>(0, open.size(), mostBytes);
    if (!bytes || bytes->size() != open.size()) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace nv::launcher
