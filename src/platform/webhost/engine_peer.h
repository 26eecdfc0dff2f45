#pragma once

#include <QLoggingCategory>

class QTcpSocket;

namespace nv::platform {

/// What the relay has to say to the player, which nv-web passes on to the view's log.
Q_DECLARE_LOGGING_CATEGORY(relayLog)

/// Whether the far end of a connection accepted on loopback is held by this process or one that it has started, all
/// of them the engine's, and by this user. Every user of the machine can see and reach a port on loopback, and the
/// engine cannot prove itself to the relay in any other way; a connection that has ended is no longer anybody's.
bool isOwnEngine(const QTcpSocket& accepted);

}  // namespace nv::platform
