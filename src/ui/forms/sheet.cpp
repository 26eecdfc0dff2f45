#include "ui/forms/sheet.h"

#include <algorithm>
#include <utility>

#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kBottomMargin = 40;
/// The pane of a 16:9 screen. A taller one shows more of the same content, and must not scroll into emptiness.
constexpr double kTallestPage = 944;

}  // namespace

Sheet::Sheet(Size paneSize, double pages) : ScrollView(Rect::at({}, paneSize)), pages_(pages) {
    setShowsScrollIndicator(false);
    setHidden(true);
    updateLayout();
}

void Sheet::showAlone() {
    for (const auto& sibling : superview()->subviews()) {
        if (auto* sheet = dynamic_cast<Sheet*>(sibling.get())) {
            sheet->setHidden(sheet != this);
        }
    }
}

void Sheet::addHelp(const HelpLayout& layout, std::string description) {
    addHelpBlock(layout.separator);
    addSeparator(*helpBlock_, 0);
    Label* heading = addHeading(*helpBlock_, layout.heading - helpTop_, kHelpHeading);
    description_ = addDescription(*helpBlock_, layout.description - helpTop_, std::move(description));
    heading->setSize({description_->frame().width, heading->frame().height});
    updateLayout();
}

void Sheet::addIntroduction(std::string description) {
    addHelpBlock(0);
    addHeading(*helpBlock_, {80, 68, 300, 42}, kHelpHeading);
    description_ = addDescription(*helpBlock_, 152, std::move(description));
    updateLayout();
}

void Sheet::addHelpBlock(double top) {
    helpTop_ = top;
    helpBlock_ = add(Rect{0, 0, frame().width, 0});
    helpBlock_->setInteractive(false);
}

void Sheet::setHelpText(std::string description) {
    setDescription(*description_, std::move(description));
    updateLayout();
}

View& Sheet::addAdvancedBlock(const AdvancedLayout& layout) {
    const Scale u = Scale::editor();
    advancedLayout_ = layout;
    advancedCheckBox_ = addCheckBox(*this, {78, layout.checkBoxTop, 210, 64}, "高级设置");
    advancedCheckBox_->onToggle([this](bool) { updateUIAdvanced(); });
    advancedBlock_ = add(Rect{0, u(layout.top), frame().width, u(layout.height)});
    updateUIAdvanced();
    return *advancedBlock_;
}

void Sheet::setAdvancedOpen(bool open) {
    advancedCheckBox_->setSelected(open);
    updateUIAdvanced();
}

void Sheet::updateUIAdvanced() {
    advancedBlock_->setHidden(!isAdvancedOpen());
    updateLayout();
}

void Sheet::updateLayout() {
    const Scale u = Scale::editor();
    const bool open = isAdvancedOpen();
    const double pageHeight = std::min(frame().height, u(kTallestPage));
    double contentHeight = std::max(frame().height, pageHeight * (open ? advancedLayout_.pages : pages_));
    if (helpBlock_) {
        const double top = u(helpTop_ + (open ? advancedLayout_.helpShift : 0));
        helpBlock_->setFrame({0, top, frame().width, description_->frame().bottom()});
        contentHeight = std::max(contentHeight, helpBlock_->frame().bottom() + u(kBottomMargin));
    }
    setContentSize({0, contentHeight});
}

}  // namespace nv
