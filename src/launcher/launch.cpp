#include "launcher/launch.h"

#include <elf.h>
#include <endian.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/sched.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
/// Where a shell looks for a command when PATH is not set, as the C library's execvp does.
constexpr const char* kDefaultCommandPath = "/bin:/usr/bin";
/// The attribute of a file that gives the program capabilities of its own.
constexpr const char* kCapabilitiesAttribute = "security.capability";
/// How the player's user namespace maps its users and groups to those of the namespace that it was made in: a range a
/// line.
constexpr const char* kUserMapFile = "/proc/self/uid_map";
constexpr const char* kGroupMapFile = "/proc/self/gid_map";
/// The ids that the namespace shows for a user or a group that it has no mapping for.
constexpr const char* kOverflowUserFile = "/proc/sys/kernel/overflowuid";
constexpr const char* kOverflowGroupFile = "/proc/sys/kernel/overflowgid";
constexpr std::uint32_t kDefaultOverflowId = 65534;
/// The mounts of the process's mount namespace, each a line that begins with its id.
constexpr const char* kMountsFile = "/proc/self/mountinfo";
constexpr std::string_view kMachineCodeMagic(ELFMAG, SELFMAG);
constexpr std::string_view kScriptMagic = "#!";
/// The kernel reads no more of a script's first line, and follows no more interpreters that are scripts themselves.
constexpr std::size_t kMostScriptLineBytes = 256;
constexpr int kMostInterpreters = 5;
constexpr uid_t kRoot = 0;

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
void stopPreloadingOthersOfOurs(const LoadCheck& check) {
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

/// The first bytes of a file, as many as the kernel reads to choose how it starts it.
std::string startOf(const std::filesystem::path& program) {
    std::string bytes(kMostScriptLineBytes, '\0');
    std::ifstream file(program, std::ios::binary);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

/// The kernel hands a script to its interpreter, which is the program that the loader starts then.
std::optional<std::filesystem::path> folderOfMachineCode(const std::filesystem::path& program) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(program, error);
    if (!startOf(program).starts_with(kMachineCodeMagic) || error) {
        return std::nullopt;
    }
    return file.parent_path();
}

/// The file whose code the kernel runs for the program, and whose rights it gives the process: the interpreter that
/// a script's first line names, which may be a script too, a few times over. The rights of a script are ignored.
std::filesystem::path runFile(const std::filesystem::path& program) {
    std::filesystem::path file = program;
    for (int depth = 0; depth < kMostInterpreters; ++depth) {
        const std::string start = startOf(file);
        if (!start.starts_with(kScriptMagic)) {
            break;
        }
        // The interpreter's name goes from the first character that is no space or tab to the next one that is, or
        // ends the line. The kernel starts no script whose line is longer than it reads and gives no name.
        constexpr std::string_view kEnds(" \t\n\0", 4);
        const std::string_view line = std::string_view(start).substr(kScriptMagic.size());
        const std::size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string_view::npos || kEnds.find(line[begin]) != std::string_view::npos) {
            break;
        }
        const std::size_t end = line.find_first_of(kEnds, begin);
        file = line.substr(begin, end - begin);
    }
    return file;
}

/// As which id of the namespace that the player's was made in that id of the player's namespace is known there, by a
/// map of the player's namespace, one range a line; none where the map has no range that holds it. The system's first
/// namespace maps every id to itself.
std::optional<std::uint64_t> idAbove(const char* mapFile, std::uint32_t id) {
    std::ifstream map(mapFile);
    std::uint64_t inside = 0;
    std::uint64_t outside = 0;
    std::uint64_t count = 0;
    while (map >> inside >> outside >> count) {
        if (id >= inside && id - inside < count) {
            return outside + (id - inside);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> userAbove(std::uint32_t user) {
    return idAbove(kUserMapFile, user);
}

/// What a process of a user namespace of its own is shown of the attribute, as it tells by its status.
enum class SeenWithin { RootAbove, RootOfNone, Unknown };
/// For each of its two steps: to read the attribute, and to end once it is killed.
constexpr std::chrono::milliseconds kMostWaitWithin(2000);

/// Whether the file descriptor of a process tells before then that the process has ended.
bool endsBy(int process, std::chrono::steady_clock::time_point deadline) {
    pollfd ended{.fd = process, .events = POLLIN, .revents = 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR) {
            return ready == 1;
        }
    }
}

/// Whether the root of the capabilities, a user of the player's namespace that is not its root, is root of a namespace
/// above the player's, as the kernel tells a process of a new user namespace made within the player's, where no user is
/// mapped: it shows the attribute there in the older form where the root is root of one of the namespaces above that
/// process, the player's among them, and refuses it where the root is root of none. Nothing where no such namespace can
/// be made. The process sends no signal as it ends, and no wait() of the game's would see it, were it left.
std::optional<bool> isRootAboveAsSeenWithin(const std::filesystem::path& program) {
    int process = -1;
    clone_args arguments{};
    arguments.flags = CLONE_NEWUSER | CLONE_PIDFD;
    arguments.pidfd = reinterpret_cast<std::uintptr_t>(&process);
    arguments.exit_signal = 0;
    const long made = syscall(SYS_clone3, &arguments, sizeof arguments);
    if (made == 0) {
        vfs_ns_cap_data capabilities{};
        const ssize_t size = getxattr(program.c_str(), kCapabilitiesAttribute, &capabilities, sizeof capabilities);
        _exit(static_cast<int>(size == XATTR_CAPS_SZ_2          ? SeenWithin::RootAbove
                               : size < 0 && errno == EOVERFLOW ? SeenWithin::RootOfNone
                                                                : SeenWithin::Unknown));
    }
    if (made < 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + kMostWaitWithin;
    if (!endsBy(process, deadline)) {
        syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
        endsBy(process, deadline + kMostWaitWithin);
    }
    siginfo_t end{};
    const bool isReaped =
        waitid(P_PIDFD, static_cast<id_t>(process), &end, WEXITED | WNOHANG | __WALL) == 0 && end.si_code == CLD_EXITED;
    close(process);
    if (!isReaped || end.si_status == static_cast<int>(SeenWithin::Unknown)) {
        return std::nullopt;
    }
    return end.si_status == static_cast<int>(SeenWithin::RootAbove);
}

/// Whether the capabilities of the user namespace whose root is that user of the player's namespace count for the
/// player: the kernel gives them to the processes of that namespace and of those made within it, however deep. It shows
/// the attribute as the player's namespace sees it: in the older form, which counts for every player, where its root is
/// the root of this namespace or of one above that has no user here, and with its root as a user of this namespace
/// otherwise. That user can still be the root of a namespace above, at any level.
bool isForPlayersNamespace(const std::filesystem::path& program, std::uint32_t root) {
    if (root == kRoot) {
        return true;
    }
    if (const std::optional<bool> isRootAbove = isRootAboveAsSeenWithin(program)) {
        return *isRootAbove;
    }
    // Where the player may make no namespace, the player's own map shows the level above alone. Where it cannot be
    // read, they count as any other file's do.
    const std::optional<std::uint64_t> above = userAbove(root);
    return !above || *above == kRoot;
}

/// What the player's process may have and passes on, which the kernel works out a program's capabilities from.
struct PlayersCapabilities {
    std::uint64_t bounding = 0;
    std::uint64_t inheritable = 0;
};

PlayersCapabilities playersCapabilities() {
    PlayersCapabilities held;
    for (int capability = 0; capability < 64; ++capability) {
        if (prctl(PR_CAPBSET_READ, capability, 0, 0, 0) == 1) {
            held.bounding |= std::uint64_t{1} << capability;
        }
    }
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (syscall(SYS_capget, &header, data.data()) == 0) {
        held.inheritable = data[0].inheritable | std::uint64_t{data[1].inheritable} << 32;
    }
    return held;
}

/// Whether the kernel starts the program, for the capabilities that its file gives, as one of other rights than the
/// process has: where they would take effect at once, or give the program a capability at all. It takes those that
/// the file allows from what the process may have, and those that it passes on from what the process passes on. A
/// process that may gain no rights keeps no more than it had, but the program is started as one of other rights all
/// the same.
bool isGivenCapabilities(const std::filesystem::path& program) {
    vfs_ns_cap_data capabilities{};
    const ssize_t size = getxattr(program.c_str(), kCapabilitiesAttribute, &capabilities, sizeof capabilities);
    // An attribute of more than the largest kind of capabilities can still be there.
    if (size < 0 && errno == ERANGE) {
        return true;
    }
    // The kernel shows none of a namespace whose root is root of none above the player's, and refuses to start a
    // program whose attribute is of no kind that it knows.
    if (size != XATTR_CAPS_SZ_2 && size != XATTR_CAPS_SZ_3) {
        return false;
    }
    const std::uint32_t magic = le32toh(capabilities.magic_etc);
    // The kernel ignores capabilities of another user namespace, and starts the program as a plain one.
    if (size == XATTR_CAPS_SZ_3 && (magic & VFS_CAP_REVISION_MASK) == VFS_CAP_REVISION_3 &&
        !isForPlayersNamespace(program, le32toh(capabilities.rootid))) {
        return false;
    }
    if ((magic & VFS_CAP_FLAGS_EFFECTIVE) != 0) {
        return true;
    }
    const auto permitted = [&](int word) { return std::uint64_t{le32toh(capabilities.data[word].permitted)}; };
    const auto inheritable = [&](int word) { return std::uint64_t{le32toh(capabilities.data[word].inheritable)}; };
    const PlayersCapabilities held = playersCapabilities();
    return ((held.bounding & (permitted(0) | permitted(1) << 32)) |
            (held.inheritable & (inheritable(0) | inheritable(1) << 32))) != 0;
}

bool isMapped(const char* mapFile, std::uint32_t id) {
    return idAbove(mapFile, id).has_value();
}

std::uint32_t overflowId(const char* file) {
    std::uint32_t id = kDefaultOverflowId;
    std::ifstream(file) >> id;
    return id;
}

/// Whether the file's owner and its group are users of the player's user namespace: it sees those that it has no
/// mapping for as the overflow ids, which the kernel keeps for them. Where it maps an overflow id too, the file may be
/// that user's, and is taken for it.
bool isOwnerMapped(const struct stat& status) {
    const auto isKnown = [](std::uint32_t id, const char* map, const char* overflow) {
        return id != overflowId(overflow) || isMapped(map, id);
    };
    return isKnown(status.st_uid, kUserMapFile, kOverflowUserFile) &&
           isKnown(status.st_gid, kGroupMapFile, kOverflowGroupFile);
}

/// Whether the file lies on a mount of the player's own mount namespace, which the kernel gives rights from: one
/// reached through another namespace's root, in /proc say, gives none. Where the system does not say, it counts.
bool isOnOwnMount(const std::filesystem::path& program) {
    struct statx mount {};
    if (statx(AT_FDCWD, program.c_str(), 0, STATX_MNT_ID, &mount) != 0 || (mount.stx_mask & STATX_MNT_ID) == 0) {
        return true;
    }
    std::ifstream mounts(kMountsFile);
    for (std::string line; std::getline(mounts, line);) {
        if (std::strtoull(line.c_str(), nullptr, 10) == mount.stx_mnt_id) {
            return true;
        }
    }
    return false;
}

/// As the kernel starts the program: whether it changes the process's rights, for which the loader ignores LD_PRELOAD.
/// Where the mount forbids new rights, the kernel gives none; where the process does, it gives the program no user or
/// group of its own, nor where it knows the file's owner or group by no user of the player's namespace.
std::optional<std::string> otherRightsOf(const std::filesystem::path& program) {
    struct stat status {};
    struct statvfs system {};
    if (stat(program.c_str(), &status) != 0 || statvfs(program.c_str(), &system) != 0 ||
        (system.f_flag & ST_NOSUID) != 0) {
        return std::nullopt;
    }
    const bool mayGainRights = prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) != 1;
    const bool takesIds = mayGainRights && (status.st_mode & (S_ISUID | S_ISGID)) != 0 && isOwnerMapped(status);
    std::optional<std::string> rights;
    if (takesIds && (status.st_mode & S_ISUID) != 0 && status.st_uid != getuid()) {
        rights = "set-user-ID to another user";
    } else if (takesIds && (status.st_mode & S_ISGID) != 0 && (status.st_mode & S_IXGRP) != 0 &&
               status.st_gid != getgid()) {
        // Without the group's right to run it, the bit means something else.
        rights = "set-group-ID to another group";
    } else if (getuid() != kRoot && isGivenCapabilities(program)) {
        // Root has every capability already.
        rights = "given capabilities of its own";
    }
    // Looked at last, since most programs have no rights of their own to be given.
    return rights && isOnOwnMount(program) ? rights : std::nullopt;
}

}  // namespace

std::filesystem::path programFile(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    // As a shell goes on past a file that it may not run, and says so if it finds no other.
    int error = ENOENT;
    std::string_view rest = path ? path : kDefaultCommandPath;
    for (bool isLast = false; !isLast;) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        isLast = end == rest.size();
        const std::filesystem::path folder(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        std::filesystem::path file = folder.empty() ? std::filesystem::path(name) : folder / name;
        struct stat status {};
        if (stat(file.c_str(), &status) != 0) {
            continue;
        }
        if (S_ISREG(status.st_mode) && access(file.c_str(), X_OK) == 0) {
            return file;
        }
        error = EACCES;
    }
    throw std::system_error(error, std::generic_category(), "cannot start " + name);
}

void ensurePlayersRights(const std::filesystem::path& program) {
    const std::filesystem::path file = runFile(program);
    if (const std::optional<std::string> rights = otherRightsOf(file)) {
        throw UnusableGame(
            "the system cannot preload a library into a program that runs with other rights than the "
            "player's: " +
            (file == program ? program.string() : program.string() + " is run by " + file.string() + ", which") +
            " is " + *rights);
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
}

std::filesystem::path installationDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void preload(const std::filesystem::path& folder, const std::vector<std::string>& libraries,
             const std::vector<std::string>& loadedAfter, const std::optional<std::filesystem::path>& program) {
    if (const std::optional<std::string> reason = whyNotPreloadable(folder.native())) {
        throw UnusableFolder("the system cannot preload a library from a folder whose name has " + *reason + ": " +
                             folder.string());
    }
    LoadCheck check(program ? folderOfMachineCode(*program) : std::nullopt,
                    program ? std::optional(runFile(*program)) : std::nullopt);
    if (const std::optional<std::string> reason = check.whyUnforeseeable(preloadedNames())) {
        throw UnusableGame(*reason);
    }
    stopPreloadingOthersOfOurs(check);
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
    for (const auto* names : {&libraries, &loadedAfter}) {
        for (const std::string& library : *names) {
            throwIf(check.whyNotLoadable(folder / library));
        }
    }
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
