#include "support/process.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/core/own_process.h"

namespace nv::test {
namespace {

constexpr int kExitTimeoutMilliseconds = 240'000;
constexpr int kTerminationMilliseconds = 5'000;
constexpr int kPollMilliseconds = 10;
constexpr int kKilledBySignal = 128;

}  // namespace

Process::Process(const std::vector<std::string>& command, const Setup& setup) : process_(std::make_unique<QProcess>()) {
    QStringList words;
    for (const std::string& word : command) {
        words.append(QString::fromStdString(word));
    }
    QProcessEnvironment environment =
        setup.inheritsEnvironment ? QProcessEnvironment::systemEnvironment() : QProcessEnvironment();
    for (const auto& [name, value] : setup.environment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(QString::fromStdString(setup.workingFolder));
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(words.front(), words.mid(1));
    if (!process_->waitForStarted()) {
        ADD_FAILURE() << "cannot start " << command.front() << ": " << process_->errorString().toStdString();
        return;
    }
    process_->write(QByteArray::fromStdString(setup.input));
    process_->closeWriteChannel();
}

Process::~Process() {
    process_->terminate();
    process_->waitForFinished(kTerminationMilliseconds);
}

int Process::id() const {
    return static_cast<int>(process_->processId());
}

bool Process::hasEnded() const {
    return process_->state() == QProcess::NotRunning;
}

int Process::wait() {
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(kExitTimeoutMilliseconds)) {
        ADD_FAILURE() << process_->program().toStdString() << " does not end";
        process_->kill();
        process_->waitForFinished();
    }
    return process_->exitCode() + (process_->exitStatus() == QProcess::CrashExit ? kKilledBySignal : 0);
}

const std::string& Process::output() {
    process_->waitForReadyRead(0);
    return output_ += process_->readAllStandardOutput().toStdString();
}

const std::string& Process::log() {
    process_->waitForReadyRead(0);
    return log_ += process_->readAllStandardError().toStdString();
}

std::vector<std::pair<int, std::string>> processesOfOurs(int game) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream watch(entry.path() / "fdinfo" / std::to_string(platform::kGameEndDescriptor));
        for (std::string line; std::getline(watch, line);) {
            if (line == "Pid:\t" + std::to_string(game)) {
                found.emplace_back(std::stoi(name),
                                   std::filesystem::read_symlink(entry.path() / "exe", error).filename().string());
            }
        }
    }
    return found;
}

std::string withoutSanitizerRuntime(std::string output) {
    constexpr std::string_view kRuntime = "/libasan.so]";
    for (std::size_t end = output.find(kRuntime); end != std::string::npos; end = output.find(kRuntime)) {
        // The list that holds it alone becomes unset, and one that holds more loses its last entry.
        const std::size_t start = output.find_last_of("[:", end);
        if (start == std::string::npos) {
            break;
        }
        output.replace(start, end + kRuntime.size() - start, output[start] == '[' ? "unset" : "]");
    }
    return output;
}

void leaveTheDevelopersSession() {
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        // What Qt logs may still be chosen.
        const bool changesOnlyLogs =
            name == QLatin1String("QT_LOGGING_RULES") || name == QLatin1String("QT_MESSAGE_PATTERN");
        if ((name.startsWith(QLatin1String("QT_")) || name.startsWith(QLatin1String("QML")) ||
             name.startsWith(QLatin1String("LC_")) || name.startsWith(QLatin1String("LD_"))) &&
            !changesOnlyLogs) {
            qunsetenv(name.toLocal8Bit().constData());
        }
    }
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("TZ", "UTC");
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(kPollMilliseconds);
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace nv::test
