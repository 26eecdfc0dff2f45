#pragma once

#include <string>

#include "ui/widgets/help_dialog.h"

namespace nv {

/// Shows the help dialog over a full-screen view until the player confirms it.
class HelpPresenter : public NVCFGDialogFunctionHelpDelegate {
public:
    explicit HelpPresenter(View& host) : host_(host) {}

    void showDialogFunctionHelp(std::string title, std::string desc);

    /// Why macros, continuous clicks and assisted shooting are switched off in this game.
    void showFairPlayNotice();

    void onDialogFunctionHelpClose() override { dismiss(dialog_); }

private:
    View& host_;
    Weak<NVCFGDialogFunctionHelp> dialog_;
};

}  // namespace nv
