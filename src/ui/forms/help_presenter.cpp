#include "ui/forms/help_presenter.h"

#include <utility>

#include "ui/forms/form_controls.h"

namespace nv {

void HelpPresenter::showDialogFunctionHelp(std::string title, std::string desc) {
    dismiss(dialog_);
    dialog_ = present<NVCFGDialogFunctionHelp>(host_, this);
    dialog_->show(std::move(title), std::move(desc));
}

void HelpPresenter::showFairPlayNotice() {
    showDialogFunctionHelp(
        kHelpHeading,
        "为了保证竞技的公平性，即日起将禁用刺激战场国服和国际服的宏定义、连续点击和辅助射击功能，感谢你的理解。");
}

}  // namespace nv
