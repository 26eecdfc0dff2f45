#include "platform/views/picture_batch.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "platform/views/image_source.h"

namespace nv::platform {
namespace {

constexpr std::size_t kMostThreads = 8;
/// Fewer are not worth starting a thread for.
constexpr std::size_t kLeastJobsPerThread = 4;

}  // namespace

void PictureBatch::add(const Image& image, Size size) {
    if (image && image.data_->isUndrawnStill() && std::ranges::find(jobs_, image.data_, &Job::source) == jobs_.end()) {
        jobs_.push_back({image.data_, image.data_->preparedSize(size * scale_)});
    }
}

void PictureBatch::prepare() {
    if (jobs_.empty()) {
        return;
    }
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t index = next++; index < jobs_.size(); index = next++) {
            jobs_[index].pixels = jobs_[index].source->decodeAt(jobs_[index].size);
        }
    };
    const std::size_t threads =
        std::min({kMostThreads, std::size_t{std::thread::hardware_concurrency()}, jobs_.size() / kLeastJobsPerThread});
    std::vector<std::future<void>> helpers;
    while (helpers.size() + 1 < threads) {
        helpers.push_back(std::async(work));
    }
    work();
    helpers.clear();
    for (const Job& job : jobs_) {
        job.source->keep(job.size, job.pixels);
    }
}

}  // namespace nv::platform
