#pragma once

#include <QNetworkAccessManager>
#include <QThreadPool>
#include <functional>

namespace nv::platform {

/// Qt's network machinery. It is made for the first request, so a game that sends none never starts it, and it ends
/// with the application together with the objects that it owns.
class NetworkAccess : public QObject {
public:
    static NetworkAccess& shared();
    ~NetworkAccess() override;

    /// Finds the address's proxy on another thread, since that can take long. Then runs `send` in a turn, with the
    /// manager set up for that address. The order of the calls is kept.
    void prepare(const QUrl& url, std::function<void(QNetworkAccessManager&)> send);

    /// Drops the look-ups that have not begun and waits for the one under way, for a game that is leaving.
    void stopWorker();

private:
    NetworkAccess();

    QNetworkAccessManager manager_;
    QThreadPool worker_;
};

}  // namespace nv::platform
