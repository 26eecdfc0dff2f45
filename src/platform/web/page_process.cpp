#include "platform/web/page_process.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/core/environment.h"
#include "platform/core/helper_environment.h"
#include "platform/core/log.h"
#include "platform/core/withdrawal.h"
#include "platform/http/network_overrides.h"
#include "platform/views/screen.h"

namespace nv::platform {
namespace {

constexpr std::chrono::seconds kPatience{30};
constexpr int kLargestSide = 16384;

std::set<const PageProcess*>& processes() {
    static auto& all = *new std::set<const PageProcess*>;
    return all;
}

/// Drawn at the game's density.
QProcessEnvironment pageEnvironmentVariables() {
    QProcessEnvironment environment = helperEnvironment();
    environment.insert("QT_SCALE_FACTOR", QString::number(Screen::density()));
    return environment;
}

/// Lets the lines of the process's standard error that are ours into the game's log, until the process has ended: the
/// engine writes there what the player has no use for, TLS errors among them.
class OwnLines : public QLocalSocket {
public:
    explicit OwnLines(int socket) : QLocalSocket(QCoreApplication::instance()) {
        setSocketDescriptor(socket, ConnectedState, ReadOnly);
        connect(this, &QLocalSocket::readyRead, this, [this] { runTurn([this] { logOwnLines(); }); });
        connect(this, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    /// A line without an end is taken in pieces, so that a runaway writer cannot fill the game's memory.
    void logOwnLines() {
        constexpr qint64 kLongestLine = 4096;
        while (canReadLine() || bytesAvailable() >= kLongestLine) {
            const QByteArray line = readLine(kLongestLine).trimmed();
            if (line == kPageHostHasNoThread) {
                withdraw("a thread of ours", EAGAIN);
            } else if (line.startsWith(kOwnLinePrefix)) {
                log("{}", line.toStdString());
            }
        }
    }
};

std::vector<std::string> pageEnvironment() {
    std::vector<std::string> variables;
    for (const QString& variable : pageEnvironmentVariables().toStringList()) {
        variables.push_back(variable.toStdString());
    }
    return variables;
}

OwnProcess launchHelper(int socket, int pixels) {
    std::vector<std::string> arguments{std::to_string(kFirstOtherDescriptor),
                                       std::to_string(kFirstOtherDescriptor + 1)};
    for (const auto& [host, address] : networkOverrides().hostAliases) {
        arguments.push_back(host);
        arguments.push_back(address);
    }
    int lines[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, lines) != 0) {
        return {};
    }
    OwnProcess process = startOwnProcess({.program = helperProgram("nv-web"),
                                          .arguments = std::move(arguments),
                                          .environment = pageEnvironment(),
                                          .standard = {-1, -1, lines[1]},
                                          .others = {socket, pixels},
                                          .endsWithGame = true});
    close(lines[1]);
    if (process) {
        new OwnLines(lines[0]);
    } else {
        close(lines[0]);
    }
    return process;
}

}  // namespace

PageProcess::PageProcess(std::function<void(const PageMessage&)> onMessage, std::function<void()> onEnd)
    : onMessage_(std::move(onMessage)), onEnd_(std::move(onEnd)), density_(Screen::density()) {
    processes().insert(this);
    if (!start()) {
        reportEnd();
    }
}

PageProcess::~PageProcess() {
    processes().erase(this);
    if (channel_) {
        channel_->deleteLater();
    }
    // The process keeps nothing, and a page that hangs must not keep it alive.
    process_.kill();
}

bool PageProcess::isAnyBusy() {
    return std::ranges::any_of(processes(), [](const auto* process) { return !process->patience_.hasExpired(); });
}

void PageProcess::send(PageMessageType type, const QVariantList& arguments) {
    if (channel_) {
        channel_->send(type, arguments);
    }
}

void PageProcess::sendAndSettle(PageMessageType type, const QVariantList& arguments) {
    send(type, arguments);
    if (channel_ && ManualClock::isInstalled()) {
        patience_.setRemainingTime(kPatience);
        send(PageMessageType::Settle, {++settleNumber_});
    }
}

bool PageProcess::start() {
    int sockets[2];
    if (!QCoreApplication::instance() ||
        !pixels_.open(memfd_create("nv-web", MFD_CLOEXEC), QFile::ReadOnly | QFile::Unbuffered,
                      QFile::AutoCloseHandle) ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0) {
        return false;
    }
    // Whether the program is missing, crashes or quits, its end of the socket closes.
    refusedTasks_ = refusedTasks();
    process_ = launchHelper(sockets[1], pixels_.handle());
    close(sockets[1]);
    channel_ =
        new PageChannel(sockets[0], guard([this](const PageMessage& message) { runTurn([&] { receive(message); }); }),
                        guard([this] { runTurn([this] { reportEnd(); }); }));
    channel_->setParent(QCoreApplication::instance());
    return true;
}

void PageProcess::receive(const PageMessage& message) {
    if (message.type == PageMessageType::Settled && message.get<int>(0) == settleNumber_) {
        patience_ = {};
    } else if (message.type == PageMessageType::Picture) {
        takePicture(message.get<QSize>(0), message.get<int>(1), message.get<int>(2));
        send(PageMessageType::PictureTaken);
    }
    onMessage_(message);
}

void PageProcess::takePicture(QSize size, int firstRow, int rows) {
    if (size.isEmpty() || std::max(size.width(), size.height()) > kLargestSide || firstRow < 0 || rows <= 0 ||
        rows > size.height() - firstRow) {
        return;
    }
    if (picture_.size() != size) {
        picture_ = QImage(size, kPagePixelFormat);
    }
    if (!picture_.isNull() && pixels_.seek(firstRow * picture_.bytesPerLine())) {
        pixels_.read(reinterpret_cast<char*>(picture_.scanLine(firstRow)), rows * picture_.bytesPerLine());
    }
}

void PageProcess::reportEnd() {
    // The engine ends without a word where the system makes no more threads or processes for it.
    if (const std::optional<std::uint64_t> refused = refusedTasks();
        refused && refusedTasks_ && *refused > *refusedTasks_) {
        withdraw("a thread or a process for nv-web");
    }
    patience_ = {};
    post(guard([this] { onEnd_(); }));
}

}  // namespace nv::platform
