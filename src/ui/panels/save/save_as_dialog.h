#pragma once

#include <string>
#include <utility>

#include "ui/panels/save/save_box.h"

namespace nv {

class NVCFGSaveAsDelegate : public virtual Tracked {
public:
    virtual void onSaveAsClose() = 0;
    /// The name is as it was typed, and may be empty.
    virtual void onSaveAsFinish(const std::string& name) = 0;
};

/// Asks for a configuration's name. Its delegate checks the name, saves, and removes it.
class NVCFGSaveAs final : public SaveBox, public Delegating<NVCFGSaveAsDelegate> {
public:
    NVCFGSaveAs();

    const std::string& getInputName() const { return inputText_->text(); }
    /// The limit on the length holds only for what the player types.
    void setInputName(std::string name) { inputText_->setText(std::move(name)); }

    void setTopBarBtnComfirmTitle(std::string title) { confirmButton().setTitle(std::move(title)); }

    /// Says for three seconds that the name is taken.
    void promptShow();

private:
    void onCancel() override { notify(&NVCFGSaveAsDelegate::onSaveAsClose); }
    void onConfirm() override { notify(&NVCFGSaveAsDelegate::onSaveAsFinish, getInputName()); }
    void promptHidden() { promptLabel_->setHidden(true); }

    TextField* inputText_;
    Label* promptLabel_;
};

}  // namespace nv
