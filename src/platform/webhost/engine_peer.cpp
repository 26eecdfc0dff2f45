#include "platform/webhost/engine_peer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QTcpSocket>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace nv::platform {
namespace {

/// The engine is a handful of processes; a tree far larger is no longer its.
constexpr std::size_t kMostProcesses = 64;
constexpr unsigned kEstablished = 1;

struct Holder {
    uid_t uid;
    unsigned long inode;
};

/// The socket that connects from `port` to `to` on this machine, from the kernel's tables of TCP connections.
std::optional<Holder> findSocket(quint16 port, quint16 to) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            unsigned localPort = 0;
            unsigned remotePort = 0;
            unsigned state = 0;
            unsigned uid = 0;
            unsigned long inode = 0;
            if (std::sscanf(line.c_str(), " %*u: %*[0-9A-Fa-f]:%x %*[0-9A-Fa-f]:%x %x %*s %*s %*s %u %*d %lu",
                            &localPort, &remotePort, &state, &uid, &inode) == 5 &&
                localPort == port && remotePort == to && state == kEstablished && inode != 0) {
                return Holder{static_cast<uid_t>(uid), inode};
            }
        }
    }
    return std::nullopt;
}

bool holds(const std::string& process, const std::string& socket) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error).native() == socket) {
            return true;
        }
    }
    return false;
}

/// The children of every thread of a process.
void addChildren(const std::string& process, std::vector<std::string>& processes) {
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator(process + "/task", error)) {
        std::ifstream children(thread.path() / "children");
        for (long child = 0; children >> child && processes.size() < kMostProcesses;) {
            processes.push_back("/proc/" + std::to_string(child));
        }
    }
}

}  // namespace

bool isOwnEngine(const QTcpSocket& accepted) {
    const auto holder = findSocket(accepted.peerPort(), accepted.localPort());
    if (!holder || holder->uid != getuid()) {
        return false;
    }
    const std::string socket = "socket:[" + std::to_string(holder->inode) + "]";
    // The engine connects from this process, unless it runs its network in a process of its own.
    std::vector<std::string> processes{"/proc/self"};
    for (std::size_t index = 0; index < processes.size(); ++index) {
        if (holds(processes[index], socket)) {
            return true;
        }
        addChildren(processes[index], processes);
    }
    return false;
}

}  // namespace nv::platform
