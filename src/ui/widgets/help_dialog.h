#pragma once

#include <string>

#include "ui/widgets/panel.h"

namespace nv {

class NVCFGDialogFunctionHelpDelegate : public virtual Tracked {
public:
    virtual void onDialogFunctionHelpClose() = 0;
};

/// Explains a function of an editor or a panel, above one confirm button. Its delegate removes it.
class NVCFGDialogFunctionHelp : public OverlayPanel, public Delegating<NVCFGDialogFunctionHelpDelegate> {
public:
    NVCFGDialogFunctionHelp();

    void show(std::string title, std::string desc);

private:
    Label* title_;
    Label* desc_;
};

}  // namespace nv
