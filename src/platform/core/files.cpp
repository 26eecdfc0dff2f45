#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdio>

#include "platform/core/digest.h"
#include "platform/core/log.h"

namespace nv::platform {
namespace {

namespace fs = std::filesystem;

/// Begins the name of a file that is being written. QSaveFile's names would not do: once a killed game has left one
/// behind, it cannot be told from a player's own "local.nvc.backup".
constexpr std::string_view kDraftPrefix = ".nv-draft-";

QString fileName(const Path& path) {
    return QFile::decodeName(path.c_str());
}

/// A rename is only safe from a power cut once its folder has been flushed too.
void flushDirectory(const Path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

bool isDraft(const std::string& name) {
    return name.starts_with(kDraftPrefix);
}

std::vector<std::string> allNamesIn(const Path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    return names;
}

/// A writer holds its draft's lock for as long as it lives, so a second copy of the game keeps its own.
bool lock(const QFile& draft) {
    return ::flock(draft.handle(), LOCK_EX | LOCK_NB) == 0;
}

void removeAbandonedDrafts(const Path& folder) {
    for (const std::string& name : allNamesIn(folder)) {
        if (QFile draft(fileName(folder / name)); isDraft(name) && draft.open(QIODevice::ReadOnly) && lock(draft)) {
            draft.remove();
        }
    }
}

/// Gives the draft the target's name. Where there was no target, it takes none that has come into being meanwhile.
bool place(const QFile& draft, const Path& target, bool replaces) {
    const QByteArray from = QFile::encodeName(draft.fileName());
    if (replaces) {
        return ::rename(from.constData(), target.c_str()) == 0;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Not every file system can refuse to replace in the same step.
    return (errno == EINVAL || errno == ENOSYS) && !fileExists(target) &&
           ::rename(from.constData(), target.c_str()) == 0;
}

/// Fills the draft and puts it in the target's place, with the target's permissions. A failure leaves errno set.
bool commit(QFile& draft, std::string_view bytes, const Path& target, const Placement& mayPlace) {
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if ((exists && ::access(target.c_str(), W_OK) != 0) || !draft.open(QIODevice::NewOnly | QIODevice::Unbuffered)) {
        return false;
    }
    // Not every file system has locks and permissions.
    lock(draft);
    if (exists) {
        ::fchmod(draft.handle(), old.st_mode & ACCESSPERMS);
    }
    if (draft.write(bytes.data(), std::ssize(bytes)) != std::ssize(bytes) || ::fsync(draft.handle()) != 0) {
        return false;
    }
    if (mayPlace && !mayPlace(target)) {
        errno = EPERM;
        return false;
    }
    if (!place(draft, target, exists)) {
        return false;
    }
    // A name that ignores case or trailing dots may have made a new file that another name reaches.
    if (!exists && mayPlace && !mayPlace(target)) {
        ::unlink(target.c_str());
        errno = EPERM;
        return false;
    }
    return true;
}

}  // namespace

bool fileExists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isDirectory(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::string> readFile(const Path& path) {
    std::error_code error;
    QFile file(fileName(path));
    if (!fs::is_regular_file(path, error) || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

bool writeFile(const Path& path, std::string_view bytes) {
    return writeFile(path, bytes, {});
}

bool writeFile(const Path& path, std::string_view bytes, const Placement& mayPlace) {
    // A symbolic link stays, and the file that it names is replaced.
    std::error_code error;
    const Path resolved = fs::weakly_canonical(path, error);
    const Path& target = error ? path : resolved;
    const Path folder = target.parent_path();
    removeAbandonedDrafts(folder);

    QFile draft(fileName(folder / (std::string(kDraftPrefix) + makeUuid())));
    if (!commit(draft, bytes, target, mayPlace)) {
        error.assign(errno, std::generic_category());
        log("cannot write {}: {}", path.string(), error.message());
        draft.remove();
        return false;
    }
    flushDirectory(folder);
    return true;
}

bool createDirectories(const Path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) {
        log("cannot create {}: {}", path.string(), error.message());
    }
    return !error;
}

bool removeFile(const Path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        const std::error_code error(errno, std::generic_category());
        log("cannot remove {}: {}", path.string(), error.message());
        return false;
    }
    return true;
}

bool moveFile(const Path& from, const Path& to) {
    QFile file(fileName(from));
    if (!file.rename(fileName(to))) {
        log("cannot move {} to {}: {}", from.string(), to.string(), file.errorString().toStdString());
        return false;
    }
    return true;
}

std::vector<std::string> listDirectory(const Path& path) {
    std::vector<std::string> names = allNamesIn(path);
    std::erase_if(names, isDraft);
    std::ranges::sort(names);
    return names;
}

bool isPlainFileName(std::string_view name) {
    using namespace std::string_view_literals;
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\0"sv) == std::string_view::npos;
}

}  // namespace nv::platform
