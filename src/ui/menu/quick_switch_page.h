#pragma once

#include <functional>

#include "ui/menu/quick_switch_list.h"
#include "ui/widgets/toolkit.h"

namespace nv {

enum class PageTurn { Back = -1, Forward = 1 };

/// The panel at the right edge of the menu: one page of the quick-switch list, each row with the key that chooses it.
class QuickSwitchPage : public View {
public:
    struct Actions {
        /// Also for the empty rows of a partial page.
        std::function<void(int row)> chooseRow;
        std::function<void(PageTurn)> turnPage;
    };

    explicit QuickSwitchPage(Actions actions);

    /// Shows the list's current page, with the key pictures of the current controller kind.
    void show(const QuickSwitchList& list);

private:
    void addPagingRow(const QuickSwitchList& list);
    void addArrow(Rect frame, PageTurn turn, const QuickSwitchList& list);

    Actions actions_;
};

}  // namespace nv
