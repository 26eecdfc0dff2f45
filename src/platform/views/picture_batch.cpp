#include "platform/views/picture_batch.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "platform/core/game_signals.h"
#include "platform/views/image_source.h"
#include "platform/views/pixels.h"

namespace nv::platform {
namespace {

/// Less is not worth starting a thread for.
constexpr qint64 kLeastPixelsPerThread = 50'000;

}  // namespace

void PictureBatch::add(const Image& image, Size size) {
    if (!image) {
        return;
    }
    const QSize prepared = image.data_->preparedSize(size * scale_);
    isAnyArriving_ = isAnyArriving_ || image.data_->isArriving(prepared);
    if (image.data_->needsDecodingAt(prepared) && std::ranges::find(jobs_, image.data_, &Job::source) == jobs_.end()) {
        jobs_.push_back({image.data_, prepared});
    }
}

void PictureBatch::prepare() {
    // An animated picture reads one frame after another, as it plays.
    std::erase_if(jobs_, [](const Job& job) { return job.source->frameCount() > 1; });
    if (jobs_.empty()) {
        return;
    }
    sortLargestFirst();
    qint64 pixels = 0;
    for (const Job& job : jobs_) {
        pixels += job.source->pixelCount();
    }
    const auto cores = static_cast<std::size_t>(coresForDrawing());
    const std::size_t threads = std::clamp(
        std::min(jobs_.size(), static_cast<std::size_t>(pixels / kLeastPixelsPerThread)), std::size_t{1}, cores);
    // The cores that no picture of its own keeps busy scale the largest one, which the others are ready before.
    const auto largestThreads = static_cast<int>(cores - threads + 1);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t index = next++; index < jobs_.size(); index = next++) {
            jobs_[index].pixels = jobs_[index].source->decodeAt(jobs_[index].size, index == 0 ? largestThreads : 1);
        }
    };
    std::vector<std::future<void>> helpers;
    {
        const OurThreadsBlockGameSignals blocking;
        while (helpers.size() + 1 < threads) {
            helpers.push_back(std::async(work));
        }
    }
    work();
    helpers.clear();
    for (const Job& job : jobs_) {
        job.source->keep(job.size, job.pixels);
    }
}

void PictureBatch::prepareAhead() {
    sortLargestFirst();
    for (const Job& job : jobs_) {
        job.source->decodeAhead(job.size, PicturePool::shared());
    }
    jobs_.clear();
}

/// So that the threads finish together, and the largest picture, which a screen waits for longest, is ready first.
void PictureBatch::sortLargestFirst() {
    std::ranges::sort(jobs_, std::greater{}, [](const Job& job) { return job.source->pixelCount(); });
}

}  // namespace nv::platform
