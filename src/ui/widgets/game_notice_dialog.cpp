#include "ui/widgets/game_notice_dialog.h"

#include <limits>
#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/dialog_controls.h"

namespace nv {

NVGameForbiddenDialog::NVGameForbiddenDialog() {
    const Scale u = Scale::editor();
    View* box = addDialogBox(*this, colors::kThinVeil, largeDialogFrame(), Color::white());
    const double width = u.toUnits(box->frame().width);
    const double height = u.toUnits(box->frame().height);

    title_ =
        addLabel(*box, u(20, 80, width - 40, 80), "功能介绍", u.boldFont(50), Color::black(), TextAlignment::Center);
    scrollView_ = box->add<ScrollView>(u(150, 210, width - 300, height - 310));
    scrollView_->setShowsScrollIndicator(false);
    desc_ = addLabel(*scrollView_, u(0, 10, width - 300, 0), {}, u.font(42), Color::black());
    setHidden(true);
}

void NVGameForbiddenDialog::show(std::string title, std::string desc) {
    title_->setText(std::move(title));
    NVUtils::setTopAlignmentWithText(*desc_, std::move(desc), std::numeric_limits<double>::infinity());
    const double margin = desc_->frame().y;
    scrollView_->setContentSize({0, desc_->frame().bottom() + margin});
    setHidden(false);
}

}  // namespace nv
