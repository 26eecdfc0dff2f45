#include "platform/http/system_proxies.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/core/environment.h"
#include "platform/core/helper_environment.h"
#include "platform/core/log.h"
#include "platform/core/qt_text.h"
#include "platform/core/run_loop.h"
#include "platform/http/proxy_protocol.h"

namespace nv::platform {
namespace {

/// Far longer than a proxy's script takes to come from a host that answers, or to be found missing.
constexpr std::chrono::seconds kMostFinding{5};
/// For a process that has been killed to be collected.
constexpr int kMostEndingMilliseconds = 1000;

/// Qt warns of a process that is destroyed while it runs.
class ProxyProcess final : public QProcess {
public:
    using QProcess::QProcess;
    ~ProxyProcess() override {
        if (state() != NotRunning) {
            kill();
            waitForFinished(kMostEndingMilliseconds);
        }
    }
};

}  // namespace

SystemProxies::SystemProxies(QObject* parent) : QObject(parent) {
    patience_.setSingleShot(true);
    // A coarse timer may fire a little early.
    patience_.setTimerType(Qt::PreciseTimer);
    connect(&patience_, &QTimer::timeout, this, [this] {
        runTurn([this] {
            if (!questions_.empty() && !questions_.front().deadline.hasExpired()) {
                watchFirstDeadline();
                return;
            }
            giveUp(fmt::format(
                "the player's proxy was not found within {} s, as when the host of its script does not answer",
                kMostFinding.count()));
        });
    });
}

SystemProxies::~SystemProxies() {
    end();
    // A process that its end makes report it would report to what is no longer there.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        delete process;
    }
}

void SystemProxies::find(const QUrl& url, Found found) {
    if (!process_ && !start()) {
        post([found = std::move(found)] { found(std::nullopt); });
        return;
    }
    ProxyQuestion question{.url = url, .environment = std::nullopt};
    if (QProcessEnvironment environment = helperEnvironment(); environment != environment_) {
        environment_ = environment;
        question.environment = environment.toStringList();
    }
    process_->write(encodeProxyQuestion(question));
    questions_.push_back({.found = std::move(found), .deadline = QDeadlineTimer(kMostFinding)});
    if (questions_.size() == 1) {
        watchFirstDeadline();
    }
}

void SystemProxies::end() {
    isEnded_ = true;
    if (const qint64 process = processId_.exchange(0); process > 0) {
        ::kill(static_cast<pid_t>(process), SIGKILL);
    }
}

bool SystemProxies::start() {
    if (isEnded_ || !QCoreApplication::instance()) {
        return false;
    }
    auto* process = new ProxyProcess(this);
    environment_ = helperEnvironment();
    process->setProcessEnvironment(environment_);
    // What the proxy library says is nothing to the player.
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        runTurn([&] {
            if (process == process_) {
                receive();
            }
        });
    });
    const auto lost = [this, process](const char* reason) {
        runTurn([&] {
            if (process == process_) {
                process_ = nullptr;
                processId_ = 0;
                if (!questions_.empty()) {
                    giveUp(reason);
                }
            }
        });
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this, [lost] { lost("nv-proxy has ended before it answered"); });
    connect(process, &QProcess::errorOccurred, this, [lost](QProcess::ProcessError error) {
        // Any other error comes with the process's end, or leads to it.
        if (error == QProcess::FailedToStart) {
            lost("nv-proxy could not be started");
        }
    });
    process->setChildProcessModifier([game = getpid()] {
        // The game may end in any way, even killed, and the process has no use after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != game) {
            _exit(EXIT_SUCCESS);
        }
        // The game's thread may have been holding its signals.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    process->start(toQString(helperProgram("nv-proxy").native()));
    if (process->state() == QProcess::NotRunning) {
        delete process;
        log("nv-proxy could not be started: the request fails");
        return false;
    }
    process_ = process;
    processId_ = process->processId();
    return true;
}

void SystemProxies::receive() {
    while (process_ && process_->canReadLine()) {
        const std::optional<QNetworkProxy> proxy = decodeProxyAnswer(process_->readLine().chopped(1));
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
    if (QProcess* process = std::exchange(process_, nullptr)) {
        processId_ = 0;
        // It is collected once it has ended, and deleted then.
        process->kill();
    }
    for (const Question& question : waiting) {
        question.found(std::nullopt);
    }
}

void SystemProxies::watchFirstDeadline() {
    if (questions_.empty()) {
        patience_.stop();
        return;
    }
    patience_.start(static_cast<int>(std::max<qint64>(questions_.front().deadline.remainingTime(), 0)));
}

}  // namespace nv::platform
