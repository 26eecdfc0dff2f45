#pragma once

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QObject>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/own_process.h"

class QLocalSocket;

namespace nv::platform {

/// The proxy that the player's settings choose for an address, as Qt finds it for any program of the player's, found
/// by nv-proxy, a process of our own. The proxy library may fetch a script from a host that never answers, without a
/// deadline, and Qt's exit waits for the library's thread: in the game, that exit would be the game's, and the game's
/// own look-ups would wait behind ours. On the main thread, but `end`.
///
/// The process is started with the first question, and is then starting, until it says that it can answer, or ready.
/// A question has a few seconds from the moment that it has reached a ready process; the start has a far longer bound
/// of its own. Either bound, or the process's end, fails every question that waits and ends the process, and the next
/// question starts another.
class SystemProxies final : public QObject {
public:
    /// None where no answer came in time.
    using Found = std::function<void(const std::optional<QNetworkProxy>&)>;

    explicit SystemProxies(QObject* parent);
    ~SystemProxies() override;

    /// Runs `found` in a turn with the proxy, of type NoProxy when the request goes direct. The order of the calls is
    /// kept. Each that outlasts its bound fails, with those after it.
    void find(const QUrl& url, Found found);

    /// Ends the process, from any thread, for a game that leaves. Nothing is answered after it.
    void end();

private:
    struct Question {
        Found found;
        QDeadlineTimer deadline;
    };

    bool start();
    void receive();
    /// Fails every question, ends the process and says why.
    void giveUp(const std::string& reason);
    /// Forgets the process, and ends it.
    void drop();
    void watchFirstDeadline();

    /// Both or neither.
    QLocalSocket* channel_ = nullptr;
    OwnProcess process_;
    bool isReady_ = false;
    QDeadlineTimer startDeadline_;
    /// As the process has it.
    QProcessEnvironment environment_;
    std::deque<Question> questions_;
    QTimer patience_;
    std::atomic<bool> isEnded_ = false;
};

}  // namespace nv::platform
