#pragma once

#include "ui/panels/save/save_box.h"

namespace nv {

enum class SaveHintMode {
    /// An import would replace a working configuration that is saved under no name.
    UnsavedChanges,
    /// The typed name is the title of a saved configuration.
    NameExists,
};

class NVCFGSaveHintDelegate : public virtual Tracked {
public:
    /// "不保存" or "取消".
    virtual void onSaveHintClose(SaveHintMode mode) = 0;
    /// "保存" or "替换并应用".
    virtual void onSaveHintFinish(SaveHintMode mode) = 0;
};

/// The question that comes before a configuration could be lost. Its delegate removes it.
class NVCFGSaveHint final : public SaveBox, public Delegating<NVCFGSaveHintDelegate> {
public:
    explicit NVCFGSaveHint(SaveHintMode mode);

private:
    void onCancel() override { notify(&NVCFGSaveHintDelegate::onSaveHintClose, mode_); }
    void onConfirm() override { notify(&NVCFGSaveHintDelegate::onSaveHintFinish, mode_); }

    SaveHintMode mode_;
};

}  // namespace nv
