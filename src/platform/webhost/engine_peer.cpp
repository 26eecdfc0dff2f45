#include "platform/webhost/engine_peer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTcpSocket>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nv::platform {

Q_LOGGING_CATEGORY(relayLog, "nv.relay")

namespace {

/// The engine is a handful of processes; a tree far larger is no longer its.
constexpr std::size_t kMostProcesses = 64;
/// The kernel's answer about one socket, with room for what it may add.
constexpr std::size_t kAnswerBytes = 1024;

/// Without the kernel's answer every connection is refused, and each web view stays blank: the log says why, once.
void sayWhyNobodyIsJudged(int error) {
    static std::once_flag said;
    std::call_once(said, [error] {
        qCWarning(relayLog,
                  "the relay refuses every connection, since the system does not say who holds one "
                  "(NETLINK_SOCK_DIAG: %s), so web pages stay blank",
                  std::strerror(error));
    });
}

/// The error number of the kernel's refusal to answer, or 0.
int refusalOf(ssize_t length, const nlmsghdr* answer) {
    if (length < 0) {
        return errno;
    }
    const bool isRefusal = NLMSG_OK(answer, static_cast<std::size_t>(length)) && answer->nlmsg_type == NLMSG_ERROR &&
                           answer->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr));
    return isRefusal ? -static_cast<const nlmsgerr*>(NLMSG_DATA(answer))->error : 0;
}

struct Holder {
    uid_t uid;
    unsigned long inode;
};

/// Who holds the far end of the connection, as the kernel says when it is asked for that one socket.
std::optional<Holder> findHolder(const QTcpSocket& accepted) {
    bool isIpv4 = false;
    const quint32 from = accepted.peerAddress().toIPv4Address(&isIpv4);
    const quint32 to = accepted.localAddress().toIPv4Address();
    if (!isIpv4) {
        return std::nullopt;
    }
    const int diagnosis = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diagnosis < 0) {
        sayWhyNobodyIsJudged(errno);
        return std::nullopt;
    }
    struct {
        nlmsghdr head;
        inet_diag_req_v2 request;
    } question{};
    question.head = {.nlmsg_len = sizeof question, .nlmsg_type = SOCK_DIAG_BY_FAMILY, .nlmsg_flags = NLM_F_REQUEST};
    question.request = {.sdiag_family = AF_INET, .sdiag_protocol = IPPROTO_TCP, .idiag_states = ~0U};
    auto& id = question.request.id;
    id.idiag_sport = htons(accepted.peerPort());
    id.idiag_dport = htons(accepted.localPort());
    id.idiag_src[0] = htonl(from);
    id.idiag_dst[0] = htonl(to);
    id.idiag_cookie[0] = id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    alignas(nlmsghdr) char answer[kAnswerBytes];
    const ssize_t length = send(diagnosis, &question, sizeof question, 0) == sizeof question
                               ? recv(diagnosis, answer, sizeof answer, 0)
                               : -1;
    const auto* head = reinterpret_cast<const nlmsghdr*>(answer);
    // A connection that has ended is not found; any other refusal holds for every connection.
    if (const int refusal = refusalOf(length, head); refusal != 0 && refusal != ENOENT) {
        sayWhyNobodyIsJudged(refusal);
    }
    close(diagnosis);
    if (length < 0 || !NLMSG_OK(head, static_cast<std::size_t>(length)) || head->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        head->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        return std::nullopt;
    }
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(head));
    return Holder{found->idiag_uid, found->idiag_inode};
}

bool holds(const std::string& process, unsigned long inode) {
    const std::string socket = "socket:[" + std::to_string(inode) + "]";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error).native() == socket) {
            return true;
        }
    }
    return false;
}

/// The same for this process, faster: its own descriptors need no look-up of their links.
bool holdsHere(unsigned long inode) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        struct stat status {};
        const int descriptor = std::atoi(entry.path().filename().c_str());
        if (fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_ino == inode) {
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
    const auto holder = findHolder(accepted);
    if (!holder || holder->uid != getuid()) {
        return false;
    }
    // The engine connects from this process, unless it runs its network in a process of its own.
    if (holdsHere(holder->inode)) {
        return true;
    }
    std::vector<std::string> processes;
    addChildren("/proc/self", processes);
    for (std::size_t index = 0; index < processes.size(); ++index) {
        if (holds(processes[index], holder->inode)) {
            return true;
        }
        addChildren(processes[index], processes);
    }
    return false;
}

}  // namespace nv::platform
