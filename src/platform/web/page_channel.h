#pragma once

#include <QLocalSocket>
#include <deque>
#include <functional>
#include <optional>

#include "platform/web/page_protocol.h"

namespace nv::platform {

/// One end of the socket between a web view and its process.
class PageChannel : public QObject {
public:
    /// Takes over the socket. The handlers are called from the event loop and must not destroy the channel.
    PageChannel(int socket, std::function<void(const PageMessage&)> onMessage, std::function<void()> onClose);
    ~PageChannel() override;

    /// Never blocks.
    void send(PageMessageType type, const QVariantList& arguments = {});

    /// Blocks until such a message comes, and leaves the others for later; so it is not for the game's side.
    /// Nothing when the other end has gone.
    std::optional<PageMessage> waitFor(PageMessageType type);

private:
    void readMessages();
    void deliverMessages();

    QLocalSocket socket_;
    std::function<void(const PageMessage&)> onMessage_;
    std::deque<PageMessage> inbox_;
};

}  // namespace nv::platform
