#pragma once

#include <string>

#include "ui/forms/form_controls.h"

namespace nv {

/// One page of an editor. It fills its pane, starts hidden, and ends in a help block that is never cut and can always
/// be scrolled to its last line.
class Sheet : public ScrollView {
public:
    /// The tops of the help block's parts; with an advanced block, while that is folded.
    struct HelpLayout {
        double separator = 0;
        double heading = 0;
        double description = 0;
    };

    struct AdvancedLayout {
        double checkBoxTop = 0;
        double top = 0;
        double height = 0;
        /// How far the open block pushes the help block down.
        double helpShift = 0;
        /// The sheet's page count while the block is open.
        double pages = 1;
    };

    /// `paneSize` is in points. The content is at least `pages` pages high; a page is the pane, up to that of a 16:9
    /// screen.
    explicit Sheet(Size paneSize, double pages = 1);

    /// Shows this sheet in place of the others in its pane.
    void showAlone();
    void scrollToTop() { setContentOffset({}, true); }

    /// A sheet has one of these two. The introduction is for a sheet without controls.
    void addHelp(const HelpLayout& layout, std::string description = {});
    void addIntroduction(std::string description = {});
    void setHelpText(std::string description);

    /// Adds the check box "高级设置" and returns the block that it folds, for the caller to fill. It starts folded.
    View& addAdvancedBlock(const AdvancedLayout& layout);
    bool isAdvancedOpen() const { return advancedCheckBox_ && advancedCheckBox_->isSelected(); }
    void setAdvancedOpen(bool open);

private:
    void addHelpBlock(double top);
    void updateUIAdvanced();
    void updateLayout();

    double pages_;
    double helpTop_ = 0;
    View* helpBlock_ = nullptr;
    Label* description_ = nullptr;

    AdvancedLayout advancedLayout_;
    NVUICheckBox* advancedCheckBox_ = nullptr;
    View* advancedBlock_ = nullptr;
};

}  // namespace nv
