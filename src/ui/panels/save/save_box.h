#pragma once

#include "ui/widgets/panel.h"

namespace nv {

/// The frame of the save-as dialog and the save hint: the dimmed screen, and a box with two buttons along its foot.
class SaveBox : public OverlayPanel {
protected:
    explicit SaveBox(Color veil);

    virtual void onCancel() = 0;
    virtual void onConfirm() = 0;

    View& box() const { return *box_; }
    Button& cancelButton() const { return *topBarBtnCancel_; }
    Button& confirmButton() const { return *topBarBtnComfirm_; }

private:
    View* box_;
    Button* topBarBtnCancel_;
    Button* topBarBtnComfirm_;
};

}  // namespace nv
