#include <dlfcn.h>
#include <elf.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <link.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "libraries.h"
#include "platform/core/text.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using platform::Path;
using testing::HasSubstr;

/// Copies the launcher and the libraries that it preloads into a folder of that name, as a moved installation has
/// them. Returns the copied launcher.
Path moveInstallation(const Path& root) {
    const Path libraries = platform::resourceBundleDirectory().parent_path();
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "lib");
    std::filesystem::copy(platform::helperProgram("nv-keymap"), root / "bin");
    for (const char* library : {kLoaderLibrary, kProductLibrary, kPlatformLibrary}) {
        std::filesystem::copy(libraries / library, root / "lib");
    }
    return root / "bin/nv-keymap";
}

/// A library that the platform layer needs and nv-keymap does not, so that a fault in it stops only the game.
constexpr const char* kSystemLibrary = "libplist-2.0.so.3";

/// Where the system has the library, which the test has loaded with the platform layer.
Path systemLibrary(const char* name = kSystemLibrary) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    link_map* map = nullptr;
    EXPECT_TRUE(handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0) << dlerror();
    const Path file = map->l_name;
    dlclose(handle);
    return file;
}

void overwrite(const Path& file, const std::string& bytes) {
    std::filesystem::remove(file);
    std::ofstream(file) << bytes;
}

/// Replaces every copy of those bytes in the file by as many others.
void replaceIn(const Path& file, const std::string& bytes, const std::string& replacement) {
    std::string content = platform::readFile(file).value();
    for (std::size_t at = content.find(bytes); at != std::string::npos; at = content.find(bytes, at + 1)) {
        content.replace(at, bytes.size(), replacement);
    }
    overwrite(file, content);
}

/// The library's dynamic segment claims that many bytes of the file.
void claimDynamicSize(const Path& library, std::uint64_t size) {
    std::string bytes = platform::readFile(library).value();
    Elf64_Ehdr header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        char* segment = bytes.data() + header.e_phoff + index * sizeof(Elf64_Phdr);
        if (reinterpret_cast<const Elf64_Phdr*>(segment)->p_type == PT_DYNAMIC) {
            std::memcpy(segment + offsetof(Elf64_Phdr, p_filesz), &size, sizeof size);
        }
    }
    overwrite(library, bytes);
}

void copyForAnotherMachine(const Path& library, const Path& copy) {
    std::string bytes = platform::readFile(library).value();
    bytes[offsetof(Elf64_Ehdr, e_machine)] ^= 1;
    overwrite(copy, bytes);
}

/// A copy whose ELF identification has that byte changed.
void copyWithIdentification(const Path& library, const Path& copy, std::size_t index, char value) {
    std::string bytes = platform::readFile(library).value();
    bytes[index] = value;
    overwrite(copy, bytes);
}

/// A copy of the library with each of its segments as the function leaves it, which may change the bytes too.
void copyWithSegments(const Path& library, const Path& copy,
                      const std::function<void(Elf64_Phdr& segment, std::string& bytes)>& change) {
    std::string bytes = platform::readFile(library).value();
    Elf64_Ehdr header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + index * sizeof segment;
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        change(segment, bytes);
        std::memcpy(bytes.data() + at, &segment, sizeof segment);
    }
    overwrite(copy, bytes);
}

/// A copy whose segment of notes holds, in place of the system's note of the build, only a property note that gives
/// the x86-64 levels that the library needs, with the segment aligned to that many bytes.
void copyNeedingLevels(const Path& library, const Path& copy, std::uint32_t levels, std::uint64_t alignment = 8) {
    copyWithSegments(library, copy, [&](Elf64_Phdr& segment, std::string& bytes) {
        if (segment.p_type != PT_NOTE) {
            return;
        }
        const struct {
            Elf64_Nhdr header;
            char owner[4];
            std::uint32_t property[4];
        } note = {{4, sizeof note.property, NT_GNU_PROPERTY_TYPE_0}, "GNU", {GNU_PROPERTY_X86_ISA_1_NEEDED, 4, levels}};
        ASSERT_TRUE(segment.p_vaddr % 8 == 0 && segment.p_filesz >= sizeof note) << "the note does not fit";
        std::memcpy(bytes.data() + segment.p_offset, &note, sizeof note);
        segment.p_filesz = segment.p_memsz = sizeof note;
        segment.p_align = alignment;
    });
}

/// A copy whose last part that the loader maps is moved to pages past the file's end, that many bytes away from the
/// place in its page where it lies in memory, and whose parts claim an alignment of 2 MiB.
void copyWithLastPartMoved(const Path& library, const Path& copy, std::uint64_t withinPage) {
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    Elf64_Addr last = 0;
    copyWithSegments(library, copy, [&](Elf64_Phdr& segment, std::string&) {
        last = segment.p_type == PT_LOAD ? segment.p_vaddr : last;
    });
    copyWithSegments(copy, copy, [&](Elf64_Phdr& segment, std::string& bytes) {
        if (segment.p_type != PT_LOAD) {
            return;
        }
        segment.p_align = 2 << 20;
        if (segment.p_vaddr == last) {
            const std::string part = bytes.substr(segment.p_offset, segment.p_filesz);
            segment.p_offset = (bytes.size() / page + 1) * page + segment.p_vaddr % page + withinPage;
            bytes.resize(segment.p_offset);
            bytes += part;
        }
    });
}

/// The same library as another build of ours makes it.
void makeOfAnotherBuild(const Path& library) {
    replaceIn(library, kBuildIdentity, std::string(sizeof kBuildIdentity - 1, 'x'));
}

void makePipe(const Path& file) {
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
}

/// What a library says of itself at its start.
Elf64_Ehdr elfHeaderOf(const Path& library) {
    Elf64_Ehdr header{};
    std::ifstream(library).read(reinterpret_cast<char*>(&header), sizeof header);
    return header;
}

/// The command as a player runs it, who cannot read what a file's mode forbids. Root can, so it gives that up.
std::vector<std::string> asPlayer(std::vector<std::string> command) {
    if (geteuid() == 0) {
        command.insert(command.begin(), {"setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                         "--inh-caps=-dac_override,-dac_read_search"});
    }
    return command;
}

/// As the test game shows a variable of the environment.
std::string described(const std::optional<std::string>& value) {
    return value ? '[' + *value + ']' : "unset";
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

/// The folders that the system's loader searches in turn, each once, for a folder that LD_LIBRARY_PATH names to a
/// shell of that file: the subfolders that it takes for this processor, then the folder itself, its words replaced.
std::vector<std::string> loaderSearchPath(const std::string& folder, const Path& shell = "/bin/sh",
                                          std::map<std::string, std::string> environment = {}) {
    environment.insert({{"LD_DEBUG", "libs"}, {"LD_LIBRARY_PATH", folder}});
    Process shellRun({shell, "-c", ":"}, {.environment = environment});
    EXPECT_EQ(shellRun.wait(), 0) << shellRun.log();
    // Such as "  search path=/a/glibc-hwcaps/x86-64-v3:/a/tls:/a		(LD_LIBRARY_PATH)".
    constexpr std::string_view kStart = "search path=";
    constexpr std::string_view kEnd = "\t\t(LD_LIBRARY_PATH)";
    const std::string& log = shellRun.log();
    const std::size_t end = log.find(kEnd);
    const std::size_t start = log.rfind(kStart, end);
    EXPECT_NE(end, std::string::npos) << log;
    std::vector<std::string> folders;
    for (const std::string& searched :
         platform::split(log.substr(start + kStart.size(), end - start - kStart.size()), ":")) {
        if (std::ranges::find(folders, searched) == folders.end()) {
            folders.push_back(searched);
        }
    }
    return folders;
}

/// The highest x86-64 level that the system's loader finds the processor to have, 0 for the baseline, as it searches
/// the subfolders of the levels in a folder that LD_LIBRARY_PATH names.
std::uint32_t processorLevel(const Path& folder) {
    return static_cast<std::uint32_t>(std::ranges::count_if(loaderSearchPath(folder), [](const std::string& searched) {
        return searched.find("/glibc-hwcaps/x86-64-v") != std::string::npos;
    }));
}

/// A copy of the system's shell, so that its folder is the test's.
Path copyShell(const Path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::canonical("/bin/sh"), folder / "sh");
    return folder / "sh";
}

/// Where a test can make a folder whose path has no space: the loader preloads from a folder with a semicolon in its
/// path only then and splits a preloaded path at a space, and the kernel ends the interpreter that a script names at
/// one.
Path spaceFreeTemporaryFolder() {
    const Path temporary = std::filesystem::temp_directory_path();
    return temporary.native().find(' ') == std::string::npos ? temporary : "/tmp";
}

/// What the test game prints when it has all of our libraries from that folder.
std::string gameWithLibrariesOf(const Path& folder, std::string_view childrenPreload, std::string_view searchPath) {
    return fmt::format("maps [{} {} {}] from [{}], children preload {}, search {}\n", kProductLibrary, kPlatformLibrary,
                       kLoaderLibrary, folder.native(), childrenPreload, searchPath);
}

TEST(Launcher, SaysWhyItCannotStartAGame) {
    Process bare({platform::helperProgram("nv-keymap")});
    EXPECT_EQ(bare.wait(), 2);
    EXPECT_THAT(bare.log(), HasSubstr("Usage: nv-keymap GAME"));

    Process absent({platform::helperProgram("nv-keymap"), "no-such-game"});
    EXPECT_EQ(absent.wait(), 127);
    EXPECT_THAT(absent.log(), HasSubstr("cannot start no-such-game"));
}

TEST(Launcher, FromAnyFolderThatTheLoaderTakesAStartScriptHandsTheLibraryOnToTheGameAndCarriesNoQt) {
    // A space takes the search path; the loader takes everything else here as it is.
    for (const std::string name : {"my games", "semi;colon\ttab\nline$HOME'\"\u00fc#%*"}) {
        const TemporaryFolder folder(spaceFreeTemporaryFolder());
        const Path launcher = moveInstallation(folder.path() / name);

        // The script lists what it has mapped of Qt, the C++ runtime and ours, then runs the game.
        const std::string script = R"(
            grep -oE '[^/]*(Qt6|stdc\+\+|Helper|nvp)[^/]*$' /proc/$$/maps | sort -u
            echo "$1"
            shift
            "$@"
            exit 3)";
        Process game({launcher, "sh", "-c", script, "sh", "two words", NV_GUI_PROGRAM, kProductLibrary,
                      kPlatformLibrary, kLoaderLibrary},
                     {.environment = {{"XDG_DATA_HOME", folder.path()},
                                      {"XDG_RUNTIME_DIR", folder.path()},
                                      {"QT_QPA_PLATFORM", "offscreen"},
                                      {"ASAN_OPTIONS", "detect_leaks=0"}}});
        EXPECT_EQ(game.wait(), 3) << name;
        // The game's children get the search path as it was, and of the preload only a sanitized build's runtime.
        EXPECT_EQ(
            withoutSanitizerRuntime(game.output()),
            std::string(kLoaderLibrary) + "\ntwo words\n" +
                gameWithLibrariesOf(folder.path() / name / "lib", "unset", described(variable("LD_LIBRARY_PATH"))))
            << name;
        EXPECT_EQ(game.log(), "") << name;
        EXPECT_THAT(platform::listDirectory(folder.path()), testing::ElementsAre(name));
    }
}

TEST(Launcher, RefusesInOneLineAFolderThatTheLoaderCannotPreloadFrom) {
    const struct {
        const char* folder;
        const char* reason;
    } cases[] = {
        {"co:lon", "a colon"},        {"sp ace;semi", "a space and a semicolon"},
        {"at $ORIGIN", "$ORIGIN"},    {"${LIB}s", "$LIB"},
        {"$PLATFORM-1", "$PLATFORM"},
    };
    for (const auto& refused : cases) {
        const TemporaryFolder folder;
        Process game({moveInstallation(folder.path() / refused.folder), "sh", "-c", "echo started"});
        EXPECT_EQ(game.wait(), 2) << refused.folder;
        EXPECT_EQ(game.output(), "") << refused.folder;
        const std::string& log = game.log();
        EXPECT_TRUE(log.starts_with("nv-keymap: ") && std::ranges::count(log, '\n') == 1) << log;
        EXPECT_THAT(log, testing::AllOf(HasSubstr(refused.reason), HasSubstr(folder.path() / refused.folder)));
    }
}

TEST(Launcher, RefusesInOneLineALibraryOfOursThatTheGameCouldNotLoad) {
    using std::filesystem::resize_file;
    const auto linkTo = [](const Path& library, const Path& target) {
        std::filesystem::remove(library);
        std::filesystem::create_symlink(target, library);
    };
    const struct {
        const char* fault;
        std::function<void(const Path& library)> make;
        const char* reason;
    } cases[] = {
        {"missing", [](const Path& library) { std::filesystem::remove(library); }, "is missing"},
        {"empty", [](const Path& library) { resize_file(library, 0); }, "is empty"},
        // A copy that ends soon after the headers: a cut further on could fall into a debugging build's symbols,
        // which nothing loads.
        {"cut short",
         [](const Path& library) {
             const Elf64_Ehdr header = elfHeaderOf(library);
             resize_file(library, header.e_phoff + header.e_phnum * header.e_phentsize);
         },
         "is truncated"},
        {"unreadable", [](const Path& library) { std::filesystem::permissions(library, std::filesystem::perms::none); },
         "cannot be read: Permission denied"},
        {"a folder",
         [](const Path& library) {
             std::filesystem::remove(library);
             std::filesystem::create_directory(library);
         },
         "is a folder"},
        {"text", [&](const Path& library) { overwrite(library, "not a library\n"); }, "is not a library"},
        {"for another machine", [](const Path& library) { copyForAnotherMachine(library, library); },
         "is built for another machine"},
        {"a program",
         [&](const Path& library) {
             overwrite(library, platform::readFile(platform::helperProgram("nv-keymap")).value());
         },
         "is a program"},
        // None of these may keep nv-keymap waiting or take its memory.
        {"a pipe", makePipe, "is not a file"},
        {"a link to a pipe",
         [&](const Path& library) {
             makePipe(library.parent_path() / "pipe");
             linkTo(library, library.parent_path() / "pipe");
         },
         "is not a file"},
        {"a device", [&](const Path& library) { linkTo(library, "/dev/zero"); }, "is not a file"},
        {"with a dynamic segment of 2^62 bytes", [](const Path& library) { claimDynamicSize(library, 1ULL << 62); },
         "is truncated"},
        {"with a dynamic segment of 4 GiB", [](const Path& library) { claimDynamicSize(library, 4ULL << 30); },
         "is truncated"},
        {"another program's library",
         [](const Path& library) { overwrite(library, platform::readFile(systemLibrary()).value()); },
         "is not one of ours"},
        {"of another build", makeOfAnotherBuild, "is from another build of ours"},
        {"with a part at another place in its page than in the file",
         [](const Path& library) { copyWithLastPartMoved(library, library, 16); },
         "is damaged: a part of it lies at another place in its page than in the file"},
    };
    for (const char* library : {kLoaderLibrary, kPlatformLibrary, kProductLibrary}) {
        for (const auto& broken : cases) {
            const TemporaryFolder folder;
            const Path launcher = moveInstallation(folder.path());
            broken.make(folder.path() / "lib" / library);
            Process game(asPlayer({launcher, "sh", "-c", "echo started"}));
            EXPECT_EQ(game.wait(), 2) << library << " " << broken.fault;
            EXPECT_EQ(game.output(), "") << library << " " << broken.fault;
            EXPECT_EQ(game.log(),
                      fmt::format("nv-keymap: {} {}\n", (folder.path() / "lib" / library).native(), broken.reason));
        }
    }
}

TEST(Launcher, RefusesInOneLineALibraryOfOursThatNeedsOneThatTheSystemCouldNotLoad) {
    // The system's loader stops at a file of this machine's whose identification is wrong otherwise, before it comes
    // to the system's own copy.
    const auto identified = [](std::size_t index, char value, const char* reason) {
        return [=](const Path&, const Path& searched, const Path&) {
            copyWithIdentification(systemLibrary(), searched / kSystemLibrary, index, value);
            return fmt::format("needs {}, which {}", (searched / kSystemLibrary).native(), reason);
        };
    };
    const struct {
        const char* fault;
        /// Given the installation's lib/, a folder that LD_LIBRARY_PATH names and the game; returns the end of the
        /// line, or nothing where the loader takes the library and the game starts.
        std::function<std::optional<std::string>(const Path& lib, const Path& searched, const Path& game)> make;
    } cases[] = {
        {"missing",
         [](const Path& lib, const Path&, const Path&) {
             replaceIn(lib / kPlatformLibrary, kSystemLibrary, "libplist-2.0.so.9");
             return "needs libplist-2.0.so.9, which is missing";
         }},
        // The system's loader passes such a file by and looks on.
        {"only for another machine",
         [](const Path& lib, const Path& searched, const Path&) {
             replaceIn(lib / kPlatformLibrary, kSystemLibrary, "libplist-2.0.so.9");
             copyForAnotherMachine(systemLibrary(), searched / "libplist-2.0.so.9");
             return fmt::format("needs {}, which is built for another machine",
                                (searched / "libplist-2.0.so.9").native());
         }},
        // Our libraries look first in their own folder, and then in the system's. Where the folder's path has a space,
        // the launcher names it first in the search path, which the loader takes before their RUNPATH.
        {"empty beside ours",
         [](const Path& lib, const Path&, const Path&) {
             const Path searched = lib.native().find(' ') == std::string::npos ? lib / "../lib" : lib;
             overwrite(lib / kSystemLibrary, "");
             return fmt::format("needs {}, which is empty", (searched / kSystemLibrary).native());
         }},
        {"a pipe in the search path",
         [](const Path&, const Path& searched, const Path&) {
             makePipe(searched / kSystemLibrary);
             return fmt::format("needs {}, which is not a file", (searched / kSystemLibrary).native());
         }},
        {"needing one that is empty",
         [](const Path&, const Path& searched, const Path&) {
             std::filesystem::copy(systemLibrary(), searched / kSystemLibrary);
             replaceIn(searched / kSystemLibrary, std::string("libm.so.6\0", 10), std::string("libq.so.6\0", 10));
             overwrite(searched / "libq.so.6", "");
             return fmt::format("needs {}, which needs {}, which is empty", (searched / kSystemLibrary).native(),
                                (searched / "libq.so.6").native());
         }},
        {"big-endian", identified(EI_DATA, ELFDATA2MSB, "is built for a machine of the other byte order")},
        {"for FreeBSD", identified(EI_OSABI, ELFOSABI_FREEBSD, "is built for another system")},
        {"of ELF version 0", identified(EI_VERSION, EV_NONE, "is of another ELF version")},
        {"padded with a 1", identified(EI_PAD, 1, "is damaged")},
        // It passes by one of the other word size, whatever else its identification says.
        {"only of 32 bits and padded with a 1",
         [](const Path& lib, const Path& searched, const Path&) {
             replaceIn(lib / kPlatformLibrary, kSystemLibrary, "libplist-2.0.so.9");
             copyWithIdentification(systemLibrary(), searched / "libplist-2.0.so.9", EI_CLASS, ELFCLASS32);
             copyWithIdentification(searched / "libplist-2.0.so.9", searched / "libplist-2.0.so.9", EI_PAD, 1);
             return fmt::format("needs {}, which is built for another machine",
                                (searched / "libplist-2.0.so.9").native());
         }},
        // A library without a DT_RUNPATH, as the system's are, searches the program's DT_RPATH too.
        {"empty where the game's DT_RPATH names",
         [](const Path&, const Path&, const Path& game) {
             Process patch({"patchelf", "--force-rpath", "--set-rpath", "$ORIGIN/../lib", game});
             EXPECT_EQ(patch.wait(), 0) << patch.log();
             const Path lib = std::filesystem::canonical(game).parent_path() / "../lib";
             std::filesystem::create_directories(lib);
             overwrite(lib / "libproxy.so.1", "");
             return fmt::format("needs {}, which needs {}, which is empty",
                                systemLibrary("libQt6Network.so.6").native(), (lib / "libproxy.so.1").native());
         }},
        // The loader refuses a library that is marked as needing a level of the architecture that the processor
        // lacks, by a mark where it reads one.
        {"needing a higher x86-64 level than the processor has",
         [](const Path&, const Path& searched, const Path&) -> std::optional<std::string> {
             copyNeedingLevels(systemLibrary(), searched / kSystemLibrary, 1U << (processorLevel(searched) + 1));
             return fmt::format("needs {}, which is built for a processor of a higher x86-64 level than this one",
                                (searched / kSystemLibrary).native());
         }},
        {"needing every x86-64 level that the processor has",
         [](const Path&, const Path& searched, const Path&) -> std::optional<std::string> {
             copyNeedingLevels(systemLibrary(), searched / kSystemLibrary, (2U << processorLevel(searched)) - 1);
             return std::nullopt;
         }},
        {"marked as needing a higher level in a segment of notes aligned to 4 bytes",
         [](const Path&, const Path& searched, const Path&) -> std::optional<std::string> {
             copyNeedingLevels(systemLibrary(), searched / kSystemLibrary, 1U << (processorLevel(searched) + 1), 4);
             return std::nullopt;
         }},
        {"with a part at another place in its page than in the file",
         [](const Path&, const Path& searched, const Path&) -> std::optional<std::string> {
             copyWithLastPartMoved(systemLibrary(), searched / kSystemLibrary, 16);
             return "needs " + (searched / kSystemLibrary).native() +
                    ", which is damaged: a part of it lies at another place in its page than in the file";
         }},
        // Where in the file a part lies, and its alignment, are free as long as it lies at the same place in its page.
        {"with a part pages further on in the file and aligned to more than a page",
         [](const Path&, const Path& searched, const Path&) -> std::optional<std::string> {
             copyWithLastPartMoved(systemLibrary(), searched / kSystemLibrary, 0);
             return std::nullopt;
         }},
    };
    for (const auto& broken : cases) {
        const TemporaryFolder folder;
        const Path launcher = moveInstallation(folder.path() / "tree");
        const Path searched = folder.path() / "searched";
        std::filesystem::create_directory(searched);
        const Path program = copyShell(folder.path() / "game/bin");
        const std::optional<std::string> reason = broken.make(folder.path() / "tree/lib", searched, program);
        Process game({launcher, program, "-c", "echo started"}, {.environment = {{"LD_LIBRARY_PATH", searched}}});
        if (!reason) {
            EXPECT_EQ(game.wait(), 0) << broken.fault << game.log();
            EXPECT_EQ(game.output(), "started\n") << broken.fault;
            continue;
        }
        EXPECT_EQ(game.wait(), 2) << broken.fault;
        EXPECT_EQ(game.output(), "") << broken.fault;
        EXPECT_EQ(game.log(),
                  fmt::format("nv-keymap: {} {}\n", (folder.path() / "tree/lib" / kPlatformLibrary).native(), *reason));
    }
}

TEST(Launcher, LooksForTheLibrariesThatOursNeedWhereTheSystemsLoaderLooksInItsOrderAndNowhereElse) {
    // Subfolders that some processor or setting has the loader look in, so that each case leaves some of them out.
    constexpr const char* kSubfolders[] = {
        "glibc-hwcaps/x86-64-v4",
        "glibc-hwcaps/x86-64-v3",
        "glibc-hwcaps/x86-64-v2",
        "tls/x86_64/x86_64",
        "tls/haswell/x86_64",
        "tls/x86_64",
        "tls/haswell",
        "tls/avx512_1",
        "tls",
        "x86_64/x86_64",
        "haswell/x86_64",
        "x86_64",
        "haswell",
        "xeon_phi",
        "avx512_1/x86_64",
        "avx512_1",
    };
    const struct {
        /// LD_LIBRARY_PATH's entry, below the test's folder.
        const char* entry;
        std::map<std::string, std::string> environment;
    } cases[] = {
        {.entry = "searched"},
        {.entry = "searched/$PLATFORM/${LIB}"},
        {.entry = "$ORIGIN/../searched"},
        {.entry = "searched", .environment = {{"LD_HWCAP_MASK", "0"}}},
        {.entry = "searched", .environment = {{"GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2:glibc.cpu.hwcap_mask=0x2"}}},
    };
    for (const auto& searched : cases) {
        const TemporaryFolder folder;
        const Path launcher = moveInstallation(folder.path() / "tree");
        const Path game = copyShell(folder.path() / "game");
        const std::string entry =
            std::string(searched.entry).starts_with('$') ? searched.entry : (folder.path() / searched.entry).native();
        const std::vector<std::string> order = loaderSearchPath(entry, game, searched.environment);
        ASSERT_GE(order.size(), 2U) << "the loader searches some subfolder before the folder itself";
        const Path plain = order.back();
        for (const char* subfolder : kSubfolders) {
            std::filesystem::create_directories(plain / subfolder);
            overwrite(plain / subfolder / kSystemLibrary, "");
        }
        overwrite(plain / kSystemLibrary, "");
        std::map<std::string, std::string> environment = searched.environment;
        environment["LD_LIBRARY_PATH"] = entry;
        for (const std::string& next : order) {
            Process refused({launcher, game, "-c", "echo started"}, {.environment = environment});
            EXPECT_EQ(refused.wait(), 2) << entry;
            EXPECT_EQ(refused.log(), fmt::format("nv-keymap: {} needs {}, which is empty\n",
                                                 (folder.path() / "tree/lib" / kPlatformLibrary).native(),
                                                 (Path(next) / kSystemLibrary).native()));
            std::filesystem::remove(Path(next) / kSystemLibrary);
        }
        Process started({launcher, game, "-c", "echo started"}, {.environment = environment});
        EXPECT_EQ(started.wait(), 0) << entry << started.log();
        EXPECT_EQ(started.output(), "started\n") << entry;
    }
}

TEST(Launcher, PassesByALibraryThatThePlayerCannotReadAsTheSystemsLoaderDoes) {
    const TemporaryFolder folder;
    const Path launcher = moveInstallation(folder.path() / "tree");
    const Path searched = folder.path() / "searched";
    const std::vector<std::string> order = loaderSearchPath(searched);
    for (const std::string& subfolder : order) {
        std::filesystem::create_directories(subfolder);
        overwrite(Path(subfolder) / kSystemLibrary, "");
        std::filesystem::permissions(Path(subfolder) / kSystemLibrary, std::filesystem::perms::none);
    }
    // The system's own copy is taken then.
    Process game(asPlayer({launcher, NV_GUI_PROGRAM, kProductLibrary, kPlatformLibrary, kLoaderLibrary}),
                 {.environment = {{"LD_LIBRARY_PATH", searched},
                                  {"XDG_DATA_HOME", folder.path()},
                                  {"XDG_RUNTIME_DIR", folder.path()},
                                  {"QT_QPA_PLATFORM", "offscreen"},
                                  {"ASAN_OPTIONS", "detect_leaks=0"}}});
    EXPECT_EQ(game.wait(), 0) << game.log();
    EXPECT_EQ(withoutSanitizerRuntime(game.output()),
              gameWithLibrariesOf(folder.path() / "tree/lib", "unset", described(searched.native())));

    // With no other, the check says which one it could not read.
    replaceIn(folder.path() / "tree/lib" / kPlatformLibrary, kSystemLibrary, "libplist-2.0.so.9");
    std::filesystem::rename(Path(order.front()) / kSystemLibrary, Path(order.front()) / "libplist-2.0.so.9");
    Process refused(asPlayer({launcher, "sh", "-c", "echo started"}), {.environment = {{"LD_LIBRARY_PATH", searched}}});
    EXPECT_EQ(refused.wait(), 2);
    EXPECT_EQ(refused.log(), fmt::format("nv-keymap: {} needs {}, which cannot be read: Permission denied\n",
                                         (folder.path() / "tree/lib" / kPlatformLibrary).native(),
                                         (Path(order.front()) / "libplist-2.0.so.9").native()));
}

TEST(Launcher, RefusesInOneLineAGameThatRunsWithOtherRightsThanThePlayers) {
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (geteuid() != 0 || !nobody || !nogroup) {
        GTEST_SKIP() << "only root can give a program to another user or capabilities of its own";
    }
    // A capability that the program may have, and that it has at once where it is effective too.
    const auto capabilityOf = [](std::uint32_t flags) {
        return [=](const Path& game) {
            vfs_cap_data capabilities{};
            capabilities.magic_etc = VFS_CAP_REVISION_2 | flags;
            capabilities.data[0].permitted = 1U << CAP_NET_RAW;
            ASSERT_EQ(setxattr(game.c_str(), "security.capability", &capabilities, sizeof capabilities, 0), 0);
        };
    };
    const auto giveCapability = capabilityOf(VFS_CAP_FLAGS_EFFECTIVE);
    const auto allowCapability = capabilityOf(0);
    // Effective at once for the processes of the user namespace whose root is that user, and of those made within it.
    const auto giveNamespacesCapability = [](uid_t root) {
        return [=](const Path& game) {
            vfs_ns_cap_data capabilities{};
            capabilities.magic_etc = VFS_CAP_REVISION_3 | VFS_CAP_FLAGS_EFFECTIVE;
            capabilities.data[0].permitted = 1U << CAP_NET_BIND_SERVICE;
            capabilities.rootid = root;
            ASSERT_EQ(setxattr(game.c_str(), "security.capability", &capabilities, sizeof capabilities, 0), 0);
        };
    };
    constexpr uid_t kAnotherNamespacesRoot = 1000;
    constexpr uid_t kRoot = 0;
    /// A user of the player's namespace that the namespace above knows as root.
    constexpr uid_t kRootAbove = 5;
    const struct {
        const char* rights;
        std::function<void(const Path& game)> give;
        /// Root has every capability already, so another player runs that game.
        bool isForAnotherPlayer = false;
        const char* reason = nullptr;
        /// The game is a script that the program runs, whose rights the kernel ignores.
        bool isScript = false;
        /// The process may gain no rights, so the kernel gives it none.
        bool isWithoutNewRights = false;
        /// Root starts the game from a user namespace of its own, as its user kRootAbove.
        bool isInUserNamespace = false;
        /// The player starts the game from user namespaces made one within the other, as these users of each, the
        /// player's last.
        std::vector<uid_t> namespaceUsers = {};
    } cases[] = {
        {"set-user-ID to another",
         [&](const Path& game) {
             ASSERT_EQ(chown(game.c_str(), nobody->pw_uid, -1), 0);
             ASSERT_EQ(chmod(game.c_str(), 04755), 0);
         },
         false, "is set-user-ID to another user"},
        {"set-group-ID to another",
         [&](const Path& game) {
             ASSERT_EQ(chown(game.c_str(), -1, nogroup->gr_gid), 0);
             ASSERT_EQ(chmod(game.c_str(), 02755), 0);
         },
         false, "is set-group-ID to another group"},
        {"with a capability", giveCapability, true, "is given capabilities of its own"},
        {"set-user-ID to the player", [](const Path& game) { ASSERT_EQ(chmod(game.c_str(), 04755), 0); }},
        {"set-group-ID with the group not allowed to run it",
         [&](const Path& game) {
             ASSERT_EQ(chown(game.c_str(), -1, nogroup->gr_gid), 0);
             ASSERT_EQ(chmod(game.c_str(), 02745), 0);
         }},
        {"with a capability, for root", giveCapability},
        {"a script for an interpreter set-user-ID to another",
         [&](const Path& game) {
             ASSERT_EQ(chown(game.c_str(), nobody->pw_uid, -1), 0);
             ASSERT_EQ(chmod(game.c_str(), 04755), 0);
         },
         false, "is set-user-ID to another user", true},
        {"a script set-user-ID to another",
         [&](const Path& game) {
             const Path script = game.parent_path() / "start";
             ASSERT_EQ(chown(script.c_str(), nobody->pw_uid, -1), 0);
             ASSERT_EQ(chmod(script.c_str(), 04755), 0);
         },
         false, nullptr, true},
        {"set-user-ID to another, for a process that may gain no rights",
         [&](const Path& game) {
             ASSERT_EQ(chown(game.c_str(), nobody->pw_uid, -1), 0);
             ASSERT_EQ(chmod(game.c_str(), 04755), 0);
         },
         false, nullptr, true, true},
        {"allowed a capability", allowCapability, true, "is given capabilities of its own"},
        // A process that may gain no rights gets no capability, but the kernel still starts the program as one of
        // other rights where the capabilities would take effect at once, or would be allowed.
        {"with a capability, for a process that may gain no rights", giveCapability, true,
         "is given capabilities of its own", false, true},
        {"a script for an interpreter with a capability, for a process that may gain no rights", giveCapability, true,
         "is given capabilities of its own", true, true},
        {"allowed a capability, for a process that may gain no rights", allowCapability, true,
         "is given capabilities of its own", false, true},
        {"for a process that may gain no rights", [](const Path&) {}, true, nullptr, false, true},
        // The kernel ignores capabilities of another user namespace.
        {.rights = "with a capability of another user namespace",
         .give = giveNamespacesCapability(kAnotherNamespacesRoot),
         .isForAnotherPlayer = true},
        {.rights = "a script for an interpreter with a capability of another user namespace",
         .give = giveNamespacesCapability(kAnotherNamespacesRoot),
         .isForAnotherPlayer = true,
         .isScript = true},
        {.rights = "with a capability of another user namespace, for a process that may gain no rights",
         .give = giveNamespacesCapability(kAnotherNamespacesRoot),
         .isForAnotherPlayer = true,
         .isWithoutNewRights = true},
        {.rights = "a script for an interpreter with a capability of another user namespace, for a process that may "
                   "gain no rights",
         .give = giveNamespacesCapability(kAnotherNamespacesRoot),
         .isForAnotherPlayer = true,
         .isScript = true,
         .isWithoutNewRights = true},
        // Seen from there, root's capability is one of the namespace whose root is kRootAbove, which is root above.
        {.rights = "with a capability, for a player of a user namespace made by root",
         .give = giveCapability,
         .reason = "is given capabilities of its own",
         .isInUserNamespace = true},
        // The kernel gives capabilities to the namespaces within their namespace however deep, though the player's
        // map shows only that its root is someone of the namespace above, which is no root.
        {.rights = "with a capability, for a player of a user namespace made in one made by root",
         .give = giveCapability,
         .reason = "is given capabilities of its own",
         .namespaceUsers = {kRootAbove, kRootAbove + 1}},
        {.rights = "with a capability of a user namespace two above the player's",
         .give = giveNamespacesCapability(nobody->pw_uid),
         .isForAnotherPlayer = true,
         .reason = "is given capabilities of its own",
         .namespaceUsers = {kRoot, kRootAbove, kRootAbove + 1}},
    };
    for (const auto& game : cases) {
        const TemporaryFolder folder(spaceFreeTemporaryFolder());
        struct statvfs system {};
        ASSERT_EQ(statvfs(folder.path().c_str(), &system), 0);
        if ((system.f_flag & ST_NOSUID) != 0) {
            GTEST_SKIP() << "the temporary folder gives programs no rights of their own";
        }
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all |
                                                        std::filesystem::perms::group_exec |
                                                        std::filesystem::perms::others_exec);
        const Path launcher = moveInstallation(folder.path() / "tree");
        const Path program = copyShell(folder.path() / "game");
        // With an argument after the interpreter, as the kernel passes it on.
        const Path script = program.parent_path() / "start";
        std::ofstream(script) << "#!  " << program.native() << " -e\necho started\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
        game.give(program);
        std::vector<std::string> command = {launcher, program, "-c", "echo started"};
        if (game.isScript) {
            command = {launcher, script};
        }
        // A process can make a namespace only where its own maps its user and its group.
        for (auto user = game.namespaceUsers.rbegin(); user != game.namespaceUsers.rend(); ++user) {
            command.insert(command.begin(),
                           {"unshare", fmt::format("--map-user={}", *user), fmt::format("--map-group={}", *user)});
        }
        if (game.isForAnotherPlayer) {
            command.insert(command.begin(), {"setpriv", fmt::format("--reuid={}", nobody->pw_uid),
                                             fmt::format("--regid={}", nogroup->gr_gid), "--clear-groups"});
        }
        if (game.isWithoutNewRights) {
            command.insert(command.begin(), {"setpriv", "--no-new-privs"});
        }
        if (game.isInUserNamespace) {
            command.insert(command.begin(), {"unshare", fmt::format("--map-user={}", kRootAbove)});
        }
        Process started(command);
        if (game.reason) {
            EXPECT_EQ(started.wait(), 2) << game.rights;
            EXPECT_EQ(started.output(), "") << game.rights;
            EXPECT_EQ(started.log(),
                      fmt::format("nv-keymap: the system cannot preload a library into a program that "
                                  "runs with other rights than the player's: {} {}\n",
                                  game.isScript ? script.native() + " is run by " + program.native() + ", which"
                                                : program.native(),
                                  game.reason));
        } else {
            EXPECT_EQ(started.wait(), 0) << game.rights << started.log();
            EXPECT_EQ(started.output(), "started\n") << game.rights;
        }
    }
}

/// Gives the file these capabilities, in the older form that holds for every user namespace whose root is root above,
/// or in the form of the namespace whose root is `root`, and effective at once or not.
std::function<void(const Path&)> capabilitiesOf(std::uint64_t permitted, std::uint64_t inheritable, bool isEffective,
                                                std::optional<uid_t> root = std::nullopt) {
    return [=](const Path& file) {
        vfs_ns_cap_data capabilities{};
        capabilities.magic_etc =
            (root ? VFS_CAP_REVISION_3 : VFS_CAP_REVISION_2) | (isEffective ? VFS_CAP_FLAGS_EFFECTIVE : 0);
        capabilities.data[0] = {static_cast<std::uint32_t>(permitted), static_cast<std::uint32_t>(inheritable)};
        capabilities.data[1] = {static_cast<std::uint32_t>(permitted >> 32),
                                static_cast<std::uint32_t>(inheritable >> 32)};
        capabilities.rootid = root.value_or(0);
        const std::size_t size = root ? XATTR_CAPS_SZ_3 : XATTR_CAPS_SZ_2;
        ASSERT_EQ(setxattr(file.c_str(), "security.capability", &capabilities, size, 0), 0) << file;
    };
}

// The launcher refuses a game exactly where the kernel starts it as one of other rights than the player's, which the
// loader tells by AT_SECURE and preloads nothing for: each of these files, for each of these players, on the host and
// in user namespaces made within one another, as the kernel starts it alone and as the launcher decides.
TEST(Launcher, RefusesAGameExactlyWhereTheKernelStartsItWithOtherRightsThanThePlayers) {
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (geteuid() != 0 || !nobody || !nogroup) {
        GTEST_SKIP() << "only root can give a program to another user or capabilities of its own";
    }
    const TemporaryFolder folder(spaceFreeTemporaryFolder());
    struct statvfs system {};
    ASSERT_EQ(statvfs(folder.path().c_str(), &system), 0);
    if ((system.f_flag & ST_NOSUID) != 0) {
        GTEST_SKIP() << "the temporary folder gives programs no rights of their own";
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_exec);
    const Path launcher = moveInstallation(folder.path() / "tree");
    const uid_t root = 0;
    const auto owned = [](uid_t user, gid_t group, mode_t mode) {
        return [=](const Path& file) {
            ASSERT_EQ(chown(file.c_str(), user, group), 0);
            ASSERT_EQ(chmod(file.c_str(), mode), 0);
        };
    };
    constexpr std::uint64_t kRaw = std::uint64_t{1} << CAP_NET_RAW;
    constexpr std::uint64_t kHighest = std::uint64_t{1} << CAP_CHECKPOINT_RESTORE;
    const struct {
        const char* name;
        std::function<void(const Path&)> give;
    } files[] = {
        {"plain", [](const Path&) {}},
        {"set-user-ID to root", owned(root, root, 04755)},
        {"set-user-ID to nobody", owned(nobody->pw_uid, root, 04755)},
        {"set-user-ID to root in nogroup", owned(root, nogroup->gr_gid, 04755)},
        {"set-group-ID to nogroup", owned(root, nogroup->gr_gid, 02755)},
        {"set-group-ID to root, which may not run it", owned(root, root, 02745)},
        {"set-group-ID to root of nobody's", owned(nobody->pw_uid, root, 02755)},
        {"set-user-ID and set-group-ID to nobody and nogroup", owned(nobody->pw_uid, nogroup->gr_gid, 06755)},
        {"with an empty capability set", capabilitiesOf(0, 0, false)},
        {"effective with an empty capability set", capabilitiesOf(0, 0, true)},
        {"passing on a capability", capabilitiesOf(0, kRaw, false)},
        {"passing on the highest capability", capabilitiesOf(0, kHighest, false)},
        {"allowed a capability", capabilitiesOf(kRaw, 0, false)},
        {"given a capability", capabilitiesOf(kRaw, 0, true)},
        {"allowed a capability of nobody's namespace", capabilitiesOf(kRaw, 0, false, nobody->pw_uid)},
        {"given a capability of nobody's namespace", capabilitiesOf(kRaw, 0, true, nobody->pw_uid)},
        {"passing on a capability of nobody's namespace", capabilitiesOf(0, kRaw, false, nobody->pw_uid)},
    };
    const std::string asNobody = fmt::format("--reuid={}", nobody->pw_uid);
    const std::string inNogroup = fmt::format("--regid={}", nogroup->gr_gid);
    const std::vector<std::string> inNamespace = {"unshare", "--user", "--map-root-user"};
    /// A user namespace in which the player is no root, mapped to the player above, and nobody besides.
    const auto inNamespaceAs = [](uid_t user) {
        return std::vector<std::string>{"unshare", "--user", fmt::format("--map-user={}", user),
                                        fmt::format("--map-group={}", user)};
    };
    const auto nested = [](std::initializer_list<std::vector<std::string>> levels) {
        std::vector<std::string> command;
        for (const std::vector<std::string>& level : levels) {
            command.insert(command.end(), level.begin(), level.end());
        }
        return command;
    };
    const struct {
        const char* name;
        std::vector<std::string> command;
    } players[] = {
        {"root", {}},
        {"nobody", {"setpriv", asNobody, inNogroup, "--clear-groups"}},
        {"nobody, who passes on a capability",
         {"setpriv", "--inh-caps=+net_raw", asNobody, inNogroup, "--clear-groups"}},
        {"nobody, who keeps a capability",
         {"setpriv", "--inh-caps=+net_raw", "--ambient-caps=+net_raw", asNobody, inNogroup, "--clear-groups"}},
        {"root, who may gain no rights", {"setpriv", "--no-new-privs"}},
        {"nobody, who may gain no rights", {"setpriv", "--no-new-privs", asNobody, inNogroup, "--clear-groups"}},
        {"root of a user namespace", inNamespace},
        {"root two user namespaces down", nested({inNamespace, inNamespace})},
        {"root three user namespaces down", nested({inNamespace, inNamespace, inNamespace})},
        {"root four user namespaces down", nested({inNamespace, inNamespace, inNamespace, inNamespace})},
        {"a user of a user namespace", inNamespaceAs(5)},
        {"a user two user namespaces down", nested({inNamespace, inNamespaceAs(5)})},
        {"a user three user namespaces down", nested({inNamespace, inNamespaceAs(5), inNamespaceAs(6)})},
        {"a user four user namespaces down", nested({inNamespace, inNamespace, inNamespaceAs(5), inNamespaceAs(6)})},
        {"nobody's root of a user namespace",
         nested({{"setpriv", asNobody, inNogroup, "--clear-groups"}, inNamespace})},
    };
    const std::string refusal =
        "nv-keymap: the system cannot preload a library into a program that runs with other rights than the player's: ";
    for (const auto& file : files) {
        const Path program = folder.path() / "game";
        std::filesystem::remove(program);
        std::filesystem::copy(NV_SECURE_START, program);
        file.give(program);
        for (const auto& player : players) {
            const std::string described = fmt::format("{}, for {}", file.name, player.name);
            std::vector<std::string> command = player.command;
            command.push_back(program);
            Process alone(command);
            command.insert(command.end() - 1, launcher);
            Process launched(command);
            ASSERT_EQ(alone.wait(), 0) << described << alone.log();
            const bool isSecure = alone.output() == "AT_SECURE 1\n";
            ASSERT_TRUE(isSecure || alone.output() == "AT_SECURE 0\n") << described << alone.output();
            if (isSecure) {
                EXPECT_EQ(launched.wait(), 2) << described;
                EXPECT_THAT(launched.log(), testing::StartsWith(refusal + program.native() + " is ")) << described;
                EXPECT_EQ(launched.output(), "") << described;
            } else {
                EXPECT_EQ(launched.wait(), 0) << described << launched.log();
                EXPECT_EQ(launched.output(), "AT_SECURE 0\n") << described;
                EXPECT_EQ(launched.log(), "") << described;
            }
        }
    }
}

TEST(Launcher, RefusesInOneLineWhereTheLoaderTakesAFolderThatAScriptHides) {
    const TemporaryFolder folder;
    const Path launcher = moveInstallation(folder.path() / "tree");
    const Path script = folder.path() / "start";
    std::ofstream(script) << "#!/bin/sh\necho started\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Where nv-keymap's own loader finds the library too.
    std::filesystem::copy(systemLibrary(), folder.path() / kSystemLibrary);
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {{"LD_LIBRARY_PATH", "/usr/lib:$ORIGIN/lib"},
                 {"LD_PRELOAD", "libm.so.6 ${ORIGIN}/../../libplist-2.0.so.3"}};
    for (const auto& named : cases) {
        // A sanitized nv-keymap meets the player's preload before its runtime.
        Process game({launcher, script},
                     {.environment = {{named.variable, named.value}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
        EXPECT_EQ(game.wait(), 2) << named.variable;
        EXPECT_EQ(game.output(), "") << named.variable;
        const std::string& log = game.log();
        EXPECT_TRUE(log.starts_with("nv-keymap: ") && std::ranges::count(log, '\n') == 1) << log;
        EXPECT_THAT(log, testing::AllOf(HasSubstr(named.variable), HasSubstr("$ORIGIN")));
    }
    // The folder of a program of machine code is known.
    Process game({launcher, copyShell(folder.path() / "game"), script},
                 {.environment = {{"LD_LIBRARY_PATH", "$ORIGIN"}}});
    EXPECT_EQ(game.wait(), 0) << game.log();
    EXPECT_EQ(game.output(), "started\n");
}

TEST(Launcher, WhatAStartScriptAddsToThePreloadOnTheWayStaysForTheGamesChildren) {
    const TemporaryFolder folder;
    const Path launcher = moveInstallation(folder.path() / "games");
    Process game({"env", "-u", "LD_PRELOAD", launcher, "sh", "-c", R"(LD_PRELOAD="libm.so.6 $LD_PRELOAD" exec "$@")",
                  "sh", NV_GUI_PROGRAM, kProductLibrary, kPlatformLibrary, kLoaderLibrary},
                 {.environment = {{"XDG_DATA_HOME", folder.path()},
                                  {"XDG_RUNTIME_DIR", folder.path()},
                                  {"QT_QPA_PLATFORM", "offscreen"},
                                  {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}});
    EXPECT_EQ(game.wait(), 0) << game.log();
    EXPECT_EQ(withoutSanitizerRuntime(game.output()),
              gameWithLibrariesOf(folder.path() / "games/lib", "[libm.so.6]", described(variable("LD_LIBRARY_PATH"))));
}

TEST(Launcher, TheGameHasEveryLibraryOfOursFromItsOwnInstallationAndItsChildrenThePlayersEnvironment) {
    // The player preloads paths in this folder.
    const TemporaryFolder folder(spaceFreeTemporaryFolder());
    // Another installation, of any build, and our libraries in the folder that the player starts the game from.
    const Path other = folder.path() / "other/lib";
    moveInstallation(other.parent_path());
    for (const char* library : {kLoaderLibrary, kProductLibrary, kPlatformLibrary}) {
        makeOfAnotherBuild(other / library);
    }
    const Path working = folder.path() / "working";
    moveInstallation(working);
    // The other installation through each of the loader's words, and in the subfolder that it takes first.
    const Path platform = loaderSearchPath(folder.path() / "$PLATFORM").back();
    std::filesystem::create_directory_symlink(other.parent_path(), platform);
    const Path system = loaderSearchPath(folder.path() / "words/$LIB").back();
    std::filesystem::create_directories(system.parent_path());
    std::filesystem::create_directory_symlink(other, system);
    // The game's folder, which $ORIGIN stands for, lies as deep in the test's folder as nv-keymap's, whose own loader
    // takes the player's preload too.
    const Path origin = folder.path() / "game/bin";
    std::filesystem::create_directories(origin);
    std::filesystem::copy(NV_GUI_PROGRAM, origin);
    const Path program = origin / Path(NV_GUI_PROGRAM).filename();
    const Path hardware = folder.path() / "hardware";
    const Path best = loaderSearchPath(hardware).front();
    std::filesystem::create_directories(best);
    std::filesystem::copy(other / kLoaderLibrary, best);
    for (const std::string name : {"games", "my games"}) {
        const Path own = folder.path() / name / "lib";
        const Path launcher = moveInstallation(own.parent_path());
        const struct {
            std::optional<std::string> preload;
            std::optional<std::string> searchPath;
        } players[] = {
            {},
            {.preload = "libm.so.6", .searchPath = other},
            // An empty entry is the working folder.
            {.searchPath = folder.path().native() + ':'},
            // The player's own entries stay, even one that names our folder.
            {.searchPath = own.native() + ':' + other.native() + ";" + working.native()},
            {.preload = "", .searchPath = ""},
            // Only our own installation's libraries go into the game, and the children get the others back.
            {.preload = other / kLoaderLibrary},
            {.preload = "libm.so.6 " + (other / kProductLibrary).native() + ':' + (other / kPlatformLibrary).native()},
            {.preload = kLoaderLibrary, .searchPath = other},
            {.preload = (folder.path() / "$PLATFORM/lib" / kLoaderLibrary).native()},
            {.preload = (folder.path() / "words/${LIB}" / kLoaderLibrary).native()},
            {.preload = "$ORIGIN/" + (std::filesystem::relative(other, origin) / kLoaderLibrary).native()},
            {.preload = kLoaderLibrary, .searchPath = hardware},
        };
        for (const auto& player : players) {
            std::vector<std::string> command = {"env", "-u", "LD_PRELOAD", "-u", "LD_LIBRARY_PATH"};
            for (const auto& [setting, value] :
                 {std::pair{"LD_PRELOAD", player.preload}, std::pair{"LD_LIBRARY_PATH", player.searchPath}}) {
                if (value) {
                    command.push_back(fmt::format("{}={}", setting, *value));
                }
            }
            command.insert(command.end(), {launcher, program, kProductLibrary, kPlatformLibrary, kLoaderLibrary});
            Process game(command, {.environment = {{"XDG_DATA_HOME", folder.path()},
                                                   {"XDG_RUNTIME_DIR", folder.path()},
                                                   {"QT_QPA_PLATFORM", "offscreen"},
                                                   {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}},
                                   .workingFolder = working / "lib"});
            EXPECT_EQ(game.wait(), 0) << game.log();
            EXPECT_EQ(withoutSanitizerRuntime(game.output()),
                      gameWithLibrariesOf(own, described(player.preload), described(player.searchPath)))
                << described(player.searchPath);
            EXPECT_EQ(game.log(), "");
        }
    }
}

}  // namespace
}  // namespace nv::test
