#include "platform/views/picture_pool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <set>

#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/views/image.h"

namespace nv::platform {
namespace {

/// Enough for a screen's largest picture and the rest of it to be ready together, with cores left for the game.
constexpr int kThreads = 2;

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
    const GameSignalsBlocked blocked;
    threads_.start([this, work = std::move(work), then = std::move(then)]() mutable {
        work();
        QMetaObject::invokeMethod(&mainThread_, [this, then = std::move(then)] {
            --underWay_;
            if (then) {
                runTurn(then);
            }
        });
    });
}

void PicturePool::stop() {
    isStopped_ = true;
    threads_.clear();
    threads_.waitForDone();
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
