#pragma once

#include <vector>

#include "config/records.h"

namespace nv {

/// The configurations that the quick switch offers, and the page of them that is shown. The menu shows this list and
/// the hub looks the chosen row up in it, so the player always gets what the row said.
class QuickSwitchList {
public:
    static constexpr int kRowsPerPage = 4;

    /// Takes the saved configurations of the current controller kind afresh. The page stays, as far as the new list
    /// reaches.
    void initConfigurationArray();

    /// Null where the page has no such row.
    const NVCFGEntity* at(int row, int page) const;

    bool isEmpty() const { return configurationArray_.empty(); }
    /// An empty list has one page.
    int pageCount() const;
    int page() const { return pages_; }
    bool hasPage(int page) const { return page >= 0 && page < pageCount(); }

    /// Stays where it is, and answers false, when there is no such page.
    bool turnTo(int page);

private:
    std::vector<NVCFGEntity> configurationArray_;
    int pages_ = 0;
};

}  // namespace nv
