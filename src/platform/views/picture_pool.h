#pragma once

#include <QByteArray>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>

namespace nv::platform {

/// The two threads that decode pictures ahead, so that the game keeps its other cores. No thread of theirs is at work
/// once the game has gone: they stop as soon as it begins to leave, however it leaves, before any object of Qt's that a
/// decode uses. Internal to the platform layer.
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

private:
    /// Drops the decodes that have not begun and waits for the others. Nothing starts after it.
    void stop();
    static void stopShared();

    QThreadPool threads_;
    /// What comes back from the threads is delivered to it. Whatever is still on its way goes with it.
    QObject mainThread_;
    int underWay_ = 0;
    /// The thread that leaves stops it, while the main thread may still start decodes.
    std::atomic<bool> isStopped_ = false;
};

}  // namespace nv::platform
