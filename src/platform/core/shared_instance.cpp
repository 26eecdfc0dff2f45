#include "platform/core/shared_instance.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace nv::platform {
namespace {

struct Kept {
    std::shared_ptr<void> instance;
    void** slot;
};

/// From the oldest to the newest.
std::vector<Kept>& keptInstances() {
    static auto& kept = *new std::vector<Kept>;
    return kept;
}

}  // namespace

void keepSharedInstance(std::shared_ptr<void> instance, void*& slot) {
    keptInstances().push_back({std::move(instance), &slot});
}

void discardSharedInstance(void*& slot) {
    std::vector<Kept>& kept = keptInstances();
    const auto found = std::ranges::find(kept, &slot, &Kept::slot);
    if (found != kept.end()) {
        // Goes at the end of the block, once nothing hands it out.
        const Kept discarded = std::move(*found);
        kept.erase(found);
        slot = nullptr;
    }
}

void discardSharedInstances() {
    // One at a time: an instance may use others as it goes, and those it makes anew go as well.
    std::vector<Kept>& kept = keptInstances();
    while (!kept.empty()) {
        const Kept newest = std::move(kept.back());
        kept.pop_back();
        *newest.slot = nullptr;
    }
}

}  // namespace nv::platform
