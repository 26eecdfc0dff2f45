#include "platform/webhost/dialer.h"

namespace nv::platform {

Dialer::Dialer(QList<QHostAddress> addresses, quint16 port, QObject* parent, std::function<void(QTcpSocket*)> done)
    : QObject(parent), addresses_(std::move(addresses)), port_(port), done_(std::move(done)) {
    headStart_.setSingleShot(true);
    headStart_.setInterval(kHeadStart);
    connect(&headStart_, &QTimer::timeout, this, &Dialer::startNext);
    // A socket may report a failure from within connectToHost, when the caller is not ready for it.
    QTimer::singleShot(0, this, &Dialer::startNext);
}

void Dialer::startNext() {
    if (addresses_.isEmpty()) {
        if (attempts_.isEmpty() && done_) {
            std::exchange(done_, {})(nullptr);
        }
        return;
    }
    auto* attempt = new QTcpSocket(this);
    attempts_ << attempt;
    connect(attempt, &QTcpSocket::connected, this, [this, attempt] { didConnect(attempt); });
    connect(
        attempt, &QTcpSocket::errorOccurred, this, [this, attempt] { didFail(attempt); }, Qt::QueuedConnection);
    attempt->connectToHost(addresses_.takeFirst(), port_);
    headStart_.start();
}

void Dialer::didConnect(QTcpSocket* attempt) {
    headStart_.stop();
    attempts_.removeOne(attempt);
    for (QTcpSocket* other : std::exchange(attempts_, {})) {
        other->abort();
        other->deleteLater();
    }
    addresses_.clear();
    attempt->disconnect(this);
    attempt->setParent(nullptr);
    if (done_) {
        std::exchange(done_, {})(attempt);
    }
}

void Dialer::didFail(QTcpSocket* attempt) {
    if (!attempts_.removeOne(attempt)) {
        return;
    }
    attempt->deleteLater();
    startNext();
}

}  // namespace nv::platform
