#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace nv::platform {

/// The two threads that decode pictures ahead, so that the game keeps its other cores. They stop as soon as the game
/// begins to leave, however it leaves, before any object of Qt's that a decode uses: a decode under way gives up at its
/// next read or row, and one that has not ended two seconds later, as one that waits for a file system that no longer
/// answers, is left to itself, and hands nothing back. Internal to the platform layer.
class PicturePool {
public:
    static PicturePool& shared();
    /// Whether decodes wait, run, or have their pixels on the way back to the main thread.
    static bool isAnyUnderWay();

    PicturePool();
    /// Lets the decodes under way finish, so that every picture that waits for them gets its pixels.
    ~PicturePool();

    /// Before a decode of that format is started: whatever Qt makes for reading one is made on the main thread.
    void expect(const QByteArray& format);

    /// Runs `work` on one of the threads, and then `then`, if given, in a turn on the main thread.
    void start(std::function<void()> work, std::function<void()> then = {});
    /// Set as it stops, on the thread that leaves: a work under way that looks at it gives up.
    const std::atomic<bool>& hasStopped() const { return isStopped_; }

private:
    /// Drops the decodes that have not begun and waits for the others, until the deadline of the first stop. Nothing
    /// starts after it.
    void stop();
    static void stopShared();
    /// For good: the end of a decode's work may release the last hold on a picture, whose end reaches for the
    /// application object and the main thread's cache.
    void keepForGood(std::function<void()> work, std::function<void()> then);

    QThreadPool threads_;
    /// What comes back from the threads is delivered to it. Whatever is still on its way goes with it.
    QObject mainThread_;
    int underWay_ = 0;
    /// The thread that leaves stops it, while the main thread may still start decodes.
    std::atomic<bool> isStopped_ = false;
    /// Set by the first stop: the application's end and exit() may each stop the pool, at once or one after the other.
    std::once_flag deadlineIsSet_;
    QDeadlineTimer deadline_;
    std::mutex keptMutex_;
    std::vector<std::function<void()>> kept_;
};

}  // namespace nv::platform
