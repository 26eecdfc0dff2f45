#include "platform/views/picture_pool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <set>

#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/core/withdrawal.h"
#include "platform/views/image.h"

namespace nv::platform {
namespace {

/// Enough for a screen's largest picture and the rest of it to be ready together, with cores left for the game.
constexpr int kThreads = 2;
/// As long as a game's exit() waits for our other uses of Qt. A decode takes milliseconds.
constexpr int kMostStopMilliseconds = 2000;

SharedInstance<PicturePool>& sharedPool() {
    static SharedInstance<PicturePool> pool;
    return pool;
}

}  // namespace

PicturePool& PicturePool::shared() {
    return sharedPool().get([] {
        // Its decodes hand their pixels to the application object.
        stopWhenLeaving(stopShared);
        return new PicturePool;
    });
}

bool PicturePool::isAnyUnderWay() {
    const PicturePool* pool = sharedPool().find();
    return pool && pool->underWay_ > 0;
}

PicturePool::PicturePool() {
    threads_.setMaxThreadCount(kThreads);
}

PicturePool::~PicturePool() {
    // Before the receiver of their deliveries goes.
    threads_.waitForDone();
}

void PicturePool::expect(const QByteArray& format) {
    // What Qt makes, it keeps for the life of the process.
    static auto& expected = *new std::set<QByteArray>;
    if (!expected.insert(format).second) {
        return;
    }
    // Looking for a reader loads Qt's plug-ins and keeps them in objects that exit() destroys. A decode that made them
    // itself would lose them while it runs.
    prepareForLeaving([&] {
        QBuffer nothing;
        QImageReader reader(&nothing, format);
        reader.setAutoDetectImageFormat(false);
        reader.canRead();
    });
}

void PicturePool::start(std::function<void()> work, std::function<void()> then) {
    if (isStopped_) {
        return;
    }
    ++underWay_;
    // The pool starts a thread when it has none waiting.
    const OurThreadsBlockGameSignals blocking;
    const QuietThreadStarts quiet;
    threads_.start([this, work = std::move(work), then = std::move(then)]() mutable {
        work();
        // Once the pool has stopped, nothing is delivered, and a decode that ends after the stop has given it up would
        // otherwise reach for what the game is destroying meanwhile.
        if (isStopped_) {
            keepForGood(std::move(work), std::move(then));
            return;
        }
        QMetaObject::invokeMethod(&mainThread_, [this, then = std::move(then)] {
            --underWay_;
            if (then) {
                runTurn(then);
            }
        });
    });
    withdrawUnlessPoolRuns(threads_);
}

void PicturePool::stop() {
    isStopped_ = true;
    threads_.clear();
    // A later stop, as exit() after the application's end, waits no longer than the first: a decode still under way
    // then will not end soon.
    std::call_once(deadlineIsSet_, [this] { deadline_ = QDeadlineTimer(kMostStopMilliseconds); });
    threads_.waitForDone(static_cast<int>(deadline_.remainingTime()));
}

void PicturePool::keepForGood(std::function<void()> work, std::function<void()> then) {
    const std::scoped_lock lock(keptMutex_);
    kept_.push_back([work = std::move(work), then = std::move(then)] {});
}

void PicturePool::stopShared() {
    if (PicturePool* pool = sharedPool().find()) {
        pool->stop();
    }
}

bool hasPicturesDecodingAhead() {
    return PicturePool::isAnyUnderWay();
}

}  // namespace nv::platform
