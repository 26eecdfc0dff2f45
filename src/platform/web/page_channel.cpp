#include "platform/web/page_channel.h"

#include <QDataStream>
#include <algorithm>

namespace nv::platform {

PageChannel::PageChannel(int socket, std::function<void(const PageMessage&)> onMessage, std::function<void()> onClose)
    : onMessage_(std::move(onMessage)) {
    socket_.setSocketDescriptor(socket);
    // Queued, so that what arrives during waitFor is delivered after it.
    connect(&socket_, &QLocalSocket::readyRead, this, &PageChannel::deliverMessages, Qt::QueuedConnection);
    connect(&socket_, &QLocalSocket::disconnected, this, std::move(onClose), Qt::QueuedConnection);
}

PageChannel::~PageChannel() {
    socket_.disconnect(this);
    socket_.abort();
}

void PageChannel::send(PageMessageType type, const QVariantList& arguments) {
    if (socket_.state() == QLocalSocket::ConnectedState) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << type << arguments;
        socket_.write(bytes);
        socket_.flush();
    }
}

std::optional<PageMessage> PageChannel::waitFor(PageMessageType type) {
    do {
        readMessages();
        if (const auto found = std::ranges::find(inbox_, type, &PageMessage::type); found != inbox_.end()) {
            PageMessage message = std::move(*found);
            inbox_.erase(found);
            return message;
        }
    } while (socket_.waitForReadyRead(-1));
    return std::nullopt;
}

void PageChannel::readMessages() {
    while (socket_.bytesAvailable() > 0) {
        PageMessage message;
        QDataStream stream(&socket_);
        stream.startTransaction();
        stream >> message.type >> message.arguments;
        if (!stream.commitTransaction()) {
            return;
        }
        inbox_.push_back(std::move(message));
    }
}

void PageChannel::deliverMessages() {
    readMessages();
    while (!inbox_.empty()) {
        const PageMessage message = std::move(inbox_.front());
        inbox_.pop_front();
        onMessage_(message);
    }
}

}  // namespace nv::platform
