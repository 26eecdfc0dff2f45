// Preloaded into a game, this gives it a 60 Hz timer that does nothing: the least that any display link can cost.

#include <QCoreApplication>

namespace {

void startTimer() {
    constexpr int kFrameMilliseconds = 17;
    // The game has no event dispatcher yet.
    QMetaObject::invokeMethod(
        qApp, [] { (new QObject(qApp))->startTimer(kFrameMilliseconds, Qt::PreciseTimer); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startTimer)
