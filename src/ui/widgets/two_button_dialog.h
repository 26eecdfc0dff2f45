#pragma once

#include <string>

#include "ui/widgets/panel.h"

namespace nv {

/// Both reports carry the dialog's action identifier.
class NVCFGDialogDelegate : public virtual Tracked {
public:
    /// The left button.
    virtual void onDialogBtn1(int actionID) = 0;
    /// The right button.
    virtual void onDialogBtn2(int actionID) = 0;
};

/// A question above two buttons side by side. Its delegate removes it.
class NVCFGDialog : public OverlayPanel, public Delegating<NVCFGDialogDelegate> {
public:
    NVCFGDialog();

    void show(std::string message, std::string btn1, std::string btn2, Color color1, Color color2);

    /// The opener's tag for the question.
    void setActionID(int actionID) { actionID_ = actionID; }

private:
    Label* message_;
    Button* btn1_;
    Button* btn2_;
    int actionID_ = 0;
};

}  // namespace nv
