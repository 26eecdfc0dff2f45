#include "platform/web/page_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <set>

#include "platform/core/environment.h"
#include "platform/core/helper_environment.h"
#include "platform/core/log.h"
#include "platform/core/qt_text.h"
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
QProcessEnvironment pageEnvironment() {
    QProcessEnvironment environment = helperEnvironment();
    environment.insert("QT_SCALE_FACTOR", QString::number(Screen::density()));
    return environment;
}

/// Nobody waits for it: it is collected when it has ended, at the latest with the application. Its standard error is
/// not the game's: the engine writes there what the player has no use for, TLS errors among them.
class HelperProcess : public QProcess {
public:
    HelperProcess() : QProcess(QCoreApplication::instance()) {
        setReadChannel(StandardError);
        connect(this, &QProcess::readyReadStandardError, this, [this] { runTurn([this] { logOwnLines(); }); });
    }
    ~HelperProcess() override {
        kill();
        waitForFinished();
    }

private:
    /// A line without an end is taken in pieces, so that a runaway writer cannot fill the game's memory.
    void logOwnLines() {
        constexpr qint64 kLongestLine = 4096;
        while (canReadLine() || bytesAvailable() >= kLongestLine) {
            const QByteArray line = readLine(kLongestLine).trimmed();
            if (line.startsWith(kOwnLinePrefix)) {
                log("{}", line.toStdString());
            }
        }
    }
};

QProcess* launchHelper(int socket, int pixels) {
    QStringList arguments{QString::number(socket), QString::number(pixels)};
    for (const auto& [host, address] : networkOverrides().hostAliases) {
        arguments << toQString(host) << toQString(address);
    }
    auto* process = new HelperProcess;
    process->setProcessEnvironment(pageEnvironment());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setChildProcessModifier([socket, pixels] {
        fcntl(socket, F_SETFD, 0);
        fcntl(pixels, F_SETFD, 0);
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(toQString(helperProgram("nv-web").native()), arguments);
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
    if (process_) {
        process_->kill();
    }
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
    patience_ = {};
    post(guard([this] { onEnd_(); }));
}

}  // namespace nv::platform
