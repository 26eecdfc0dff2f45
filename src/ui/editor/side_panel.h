#pragma once

#include <functional>
#include <vector>

#include "ui/forms/key_naming.h"
#include "ui/widgets/controls.h"

namespace nv {

/// The box behind the palette: the tab strip, the work area and the column of action buttons.
/// The icons lie over it, but are not its subviews.
class SidePanel : public View {
public:
    struct Actions {
        Action apply;
        Action abandon;
        Action import;
        Action saveAs;
        /// The player has tapped a tab.
        Action pageChanged;
    };

    SidePanel(const KeyNaming& controller, Actions actions);

    /// The palette page of the selected tab.
    std::size_t page() const { return page_; }

    /// In the editor's coordinates.
    Rect applyButtonFrame() const { return btnApply_->frame().translated(frame().origin()); }

private:
    void createTabStrip(const KeyNaming& controller, const Action& pageChanged);
    void selectTab(std::size_t page);

    Button* btnApply_;
    std::vector<Button*> tabs_;
    std::size_t page_ = 0;
};

}  // namespace nv
