#pragma once

#include <string>

#include "ui/widgets/panel.h"

namespace nv {

/// Both reports carry the dialog's request code.
class NVDialogDelegate : public virtual Tracked {
public:
    virtual void onBtnConfirm(int requestCode) = 0;
    /// The close button.
    virtual void onBtnCancel(int requestCode) = 0;
};

/// The in-game message: a title, a text, a confirm button and a close button. Its delegate removes it.
class NVFloatingDialog : public OverlayPanel, public Delegating<NVDialogDelegate> {
public:
    enum class ConfirmState { Disabled, Enabled, Unchanged };

    static constexpr int kNoRequest = -1;

    NVFloatingDialog();

    /// Also resets the request code to kNoRequest. An unchanged button keeps its title too.
    void showDialogTitle(std::string title, std::string message, std::string button, ConfirmState state);

    /// Aligns the message; the title stays centred.
    void setTextAlignment(TextAlignment alignment);

    /// The opener's tag for what the buttons mean.
    void setRequestCode(int code) { requestCode_ = code; }

private:
    Label* labelTitle_;
    Label* lableContent_;
    Button* btnConfirm_;
    int requestCode_ = 0;
};

}  // namespace nv
