#pragma once

#include <QDBusConnection>
#include <functional>

/// A child that the game forks has only the thread that forked. Qt's thread for buses, which our work starts, stays
/// with the parent, yet Qt's exit handler in the child would wait for it: the child of a failed exec that calls
/// exit(127), or a worker that has done, would never end, and would keep the game's output open for whoever reads it to
/// its end. In such a child it counts as ended before any of its code runs. The other threads that Qt starts for us
/// make no exit() wait. Internal to the platform layer.
namespace nv::platform {

/// Makes a connection to a bus by `connect`, on any thread. Unless the game had Qt's thread for its buses before our
/// first connection, that thread is ours, and a child that the game forks from then on finds it ended.
QDBusConnection connectToBusForUs(const std::function<QDBusConnection()>& connect);

}  // namespace nv::platform
