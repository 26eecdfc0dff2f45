#include "support/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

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
constexpr std::size_t kOutput = 0;
constexpr std::size_t kLog = 1;
constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

Process::Process(const std::vector<std::string>& command, const Setup& setup)
    : process_(std::make_unique<QProcess>()), channels_(std::make_unique<Channels>()) {
    QStringList words;
    for (const std::string& word : command) {
        words.append(QString::fromStdString(word));
    }
    QProcessEnvironment environment =
        setup.inheritsEnvironment ? QProcessEnvironment::systemEnvironment() : QProcessEnvironment();
    for (const auto& [name, value] : setup.environment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    // Pipes of the test's own, which the program gets as its standard output and error; Qt's would be read only while
    // the test handles this process's events.
    std::array<int, 2> output{-1, -1};
    std::array<int, 2> log{-1, -1};
    if (pipe2(output.data(), O_CLOEXEC) != 0 || pipe2(log.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make the pipes for " << command.front();
    }
    channels_->ends = {output[0], log[0]};
    channels_->stop = eventfd(0, EFD_CLOEXEC);
    for (const int end : channels_->ends) {
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(QString::fromStdString(setup.workingFolder));
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->setChildProcessModifier([written = std::array{output[1], log[1]}] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(written[0], STDOUT_FILENO);
        dup2(written[1], STDERR_FILENO);
    });
    process_->start(words.front(), words.mid(1));
    close(output[1]);
    close(log[1]);
    reader_ = std::thread([channels = channels_.get()] {
        while (drain(*channels)) {
            std::array<pollfd, 3> ready{};
            std::size_t count = 0;
            {
                const std::lock_guard lock(channels->mutex);
                for (const int end : channels->ends) {
                    if (end >= 0) {
                        ready[count++] = {.fd = end, .events = POLLIN, .revents = 0};
                    }
                }
            }
            ready[count++] = {.fd = channels->stop, .events = POLLIN, .revents = 0};
            if (poll(ready.data(), count, -1) < 0 && errno != EINTR) {
                return;
            }
            if (ready[count - 1].revents != 0) {
                return;
            }
        }
    });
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
    const std::uint64_t one = 1;
    write(channels_->stop, &one, sizeof one);
    reader_.join();
    for (const int end : channels_->ends) {
        if (end >= 0) {
            close(end);
        }
    }
    close(channels_->stop);
}

bool Process::drain(Channels& channels) {
    const std::lock_guard lock(channels.mutex);
    bool isOpen = false;
    std::array<char, kReadBytes> bytes{};
    for (std::size_t channel = 0; channel < channels.ends.size(); ++channel) {
        int& end = channels.ends[channel];
        while (end >= 0) {
            const ssize_t count = read(end, bytes.data(), bytes.size());
            if (count > 0) {
                channels.read[channel].append(bytes.data(), static_cast<std::size_t>(count));
            } else if (count < 0 && errno == EAGAIN) {
                // Whoever holds the other end may write more later.
                isOpen = true;
                break;
            } else if (count == 0 || errno != EINTR) {
                close(std::exchange(end, -1));
            }
        }
    }
    return isOpen;
}

const std::string& Process::taken(std::size_t channel, std::string& copy) {
    drain(*channels_);
    const std::lock_guard lock(channels_->mutex);
    copy = channels_->read[channel];
    return copy;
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
    return taken(kOutput, output_);
}

const std::string& Process::log() {
    return taken(kLog, log_);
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
