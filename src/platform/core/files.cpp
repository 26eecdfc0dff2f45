#include "platform/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "platform/core/log.h"

namespace nv::platform {
namespace {

namespace fs = std::filesystem;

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
    QSaveFile file(fileName(path));
    const auto size = static_cast<qint64>(bytes.size());
    // Unbuffered, because commit() does not notice when its last flush fails on a full disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes.data(), size) != size ||
        !file.commit()) {
        log("cannot write {}: {}", path.string(), file.errorString().toStdString());
        return false;
    }
    flushDirectory(path.parent_path());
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
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

bool isPlainFileName(std::string_view name) {
    using namespace std::string_view_literals;
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\0"sv) == std::string_view::npos;
}

}  // namespace nv::platform
