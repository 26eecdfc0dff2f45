#include "ui/menu/quick_switch_list.h"

#include <algorithm>

#include "config/preferences.h"

namespace nv {

void QuickSwitchList::initConfigurationArray() {
    configurationArray_ = preferences().library().savedConfigurations();
    pages_ = std::min(pages_, pageCount() - 1);
}

const NVCFGEntity* QuickSwitchList::at(int row, int page) const {
    if (row < 0 || row >= kRowsPerPage || !hasPage(page)) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(page) * kRowsPerPage + static_cast<std::size_t>(row);
    return index < configurationArray_.size() ? &configurationArray_[index] : nullptr;
}

int QuickSwitchList::pageCount() const {
    return std::max(1, (static_cast<int>(configurationArray_.size()) + kRowsPerPage - 1) / kRowsPerPage);
}

bool QuickSwitchList::turnTo(int page) {
    if (!hasPage(page)) {
        return false;
    }
    pages_ = page;
    return true;
}

}  // namespace nv
