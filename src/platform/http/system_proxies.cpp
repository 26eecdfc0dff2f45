#include "platform/http/system_proxies.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/environment.h"
#include "platform/core/helper_environment.h"
#include "platform/core/log.h"
#include "platform/core/qt_text.h"
#include "platform/core/run_loop.h"
#include "platform/core/withdrawal.h"
#include "platform/http/proxy_protocol.h"

namespace nv::platform {
namespace {

/// Far longer than a proxy's script takes to come from a host that answers, or to be found missing.
constexpr std::chrono::seconds kMostFinding{5};
/// Far longer than the process takes to start on a machine that is busy with other work.
constexpr std::chrono::seconds kMostStarting{60};

std::vector<std::string> toStrings(const QStringList& texts) {
    std::vector<std::string> strings;
    for (const QString& text : texts) {
        strings.push_back(text.toStdString());
    }
    return strings;
}

}  // namespace

SystemProxies::SystemProxies(QObject* parent) : QObject(parent) {
    patience_.setSingleShot(true);
    // A coarse timer may fire a little early.
    patience_.setTimerType(Qt::PreciseTimer);
    connect(&patience_, &QTimer::timeout, this, [this] {
        runTurn([this] {
            if (!isReady_ && channel_ && startDeadline_.hasExpired()) {
                giveUp(fmt::format("nv-proxy has not started within {} s", kMostStarting.count()));
            } else if (isReady_ && !questions_.empty() && questions_.front().deadline.hasExpired()) {
                giveUp(fmt::format(
                    "the player's proxy was not found within {} s, as when the host of its script does not answer",
                    kMostFinding.count()));
            } else {
                watchFirstDeadline();
            }
        });
    });
}

SystemProxies::~SystemProxies() {
    end();
    drop();
}

void SystemProxies::find(const QUrl& url, Found found) {
    if (!channel_ && !start()) {
        post([found = std::move(found)] { found(std::nullopt); });
        return;
    }
    ProxyQuestion question{.url = url, .environment = std::nullopt};
    if (QProcessEnvironment environment = helperEnvironment(); environment != environment_) {
        environment_ = environment;
        question.environment = environment.toStringList();
    }
    channel_->write(encodeProxyQuestion(question));
    questions_.push_back(
        {.found = std::move(found),
         .deadline = isReady_ ? QDeadlineTimer(kMostFinding) : QDeadlineTimer(QDeadlineTimer::Forever)});
    if (questions_.size() == 1) {
        watchFirstDeadline();
    }
}

void SystemProxies::end() {
    isEnded_ = true;
    process_.kill();
}

bool SystemProxies::start() {
    int sockets[2];
    if (isEnded_ || !QCoreApplication::instance() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        return false;
    }
    environment_ = helperEnvironment();
    // It reads its questions and writes its answers on the socket. What the proxy library says is nothing to the
    // player.
    process_ = startOwnProcess({.program = helperProgram("nv-proxy"),
                                .arguments = {},
                                .environment = toStrings(environment_.toStringList()),
                                .standard = {sockets[1], sockets[1], -1},
                                .others = {},
                                .endsWithGame = true});
    const int error = errno;
    close(sockets[1]);
    if (!process_) {
        close(sockets[0]);
        log("nv-proxy could not be started ({}): the request fails", std::strerror(error));
        return false;
    }
    auto* channel = new QLocalSocket(this);
    channel->setSocketDescriptor(sockets[0]);
    connect(channel, &QLocalSocket::readyRead, this, [this, channel] {
        runTurn([&] {
            if (channel == channel_) {
                receive();
            }
        });
    });
    connect(channel, &QLocalSocket::disconnected, this, [this, channel] {
        runTurn([&] {
            if (channel == channel_) {
                receive();
            }
            if (channel == channel_) {
                if (questions_.empty()) {
                    drop();
                } else {
                    giveUp("nv-proxy has ended before it answered");
                }
            }
        });
    });
    channel_ = channel;
    isReady_ = false;
    startDeadline_.setRemainingTime(kMostStarting);
    return true;
}

void SystemProxies::receive() {
    while (channel_ && channel_->canReadLine()) {
        const QByteArray line = channel_->readLine().chopped(1);
        if (line + '\n' == kProxyHostHasNoThread) {
            withdraw("a thread of ours", EAGAIN);
            giveUp("nv-proxy has no thread to end with the game");
            return;
        }
        if (!isReady_) {
            isReady_ = true;
            for (Question& question : questions_) {
                question.deadline.setRemainingTime(kMostFinding);
            }
            watchFirstDeadline();
            continue;
        }
        const std::optional<QNetworkProxy> proxy = decodeProxyAnswer(line);
        if (questions_.empty()) {
            continue;
        }
        const Found found = std::move(questions_.front().found);
        questions_.pop_front();
        watchFirstDeadline();
        found(proxy);
    }
}

void SystemProxies::giveUp(const std::string& reason) {
    const std::deque<Question> waiting = std::exchange(questions_, {});
    patience_.stop();
    log("{}: {} {}", reason, waiting.size(), waiting.size() == 1 ? "request fails" : "requests fail");
    drop();
    for (const Question& question : waiting) {
        question.found(std::nullopt);
    }
}

void SystemProxies::drop() {
    process_.kill();
    process_ = OwnProcess();
    if (QLocalSocket* channel = std::exchange(channel_, nullptr)) {
        channel->disconnect(this);
        channel->abort();
        channel->deleteLater();
    }
}

void SystemProxies::watchFirstDeadline() {
    if (questions_.empty()) {
        patience_.stop();
        return;
    }
    const QDeadlineTimer& deadline = isReady_ ? questions_.front().deadline : startDeadline_;
    patience_.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
}

}  // namespace nv::platform
