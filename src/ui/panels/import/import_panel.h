#pragma once

#include <vector>

#include "config/records.h"
#include "ui/forms/editor_frame.h"
#include "ui/forms/type_list.h"
#include "ui/panels/import/cloud_entry.h"
#include "ui/panels/save/save_as_dialog.h"

namespace nv {

class NVCFGImportDelegate : public virtual Tracked {
public:
    virtual void onImportClose() = 0;
    /// A legacy file has been converted by now.
    virtual void onImportFinish(const NVCFGEntity& entity) = 0;
    /// Opens the sync service's web page over the panel. The panel's own button leads to the sync panel instead.
    virtual void onImportYunSync() = 0;
};

/// Offers the player's own and the recommended configurations of the current kind of controller, renames the own
/// ones, and leads to cloud sync. Its delegate imports the choice and removes it.
class NVCFGImport final : public EditorFrame, public Delegating<NVCFGImportDelegate>, public NVCFGSaveAsDelegate {
public:
    NVCFGImport();

    /// Reads both lists afresh and chooses the first configuration.
    void updateNVCList();

private:
    /// The rows of the category list.
    enum Category { kOwn, kRecommended };

    void createTypeTableViews();
    void createViewDescription();

    const std::vector<NVCFGEntity>& currentList() const { return mainType_ == kOwn ? localList_ : cloudList_; }
    /// Null while the current list is empty.
    const NVCFGEntity* chosen() const;
    void showCategory(int category, int row);
    NVCFGFloatingKeyPropertyTypeCell& cellAt(int row) const;
    void updateUI();

    void onCancel() override { notify(&NVCFGImportDelegate::onImportClose); }
    void onConfirm() override;

    /// These rename the chosen configuration.
    void onBtnSaveAs();
    void onSaveAsClose() override { dismiss(winSaveAs_); }
    void onSaveAsFinish(const std::string& name) override;

    std::vector<NVCFGEntity> localList_;
    std::vector<NVCFGEntity> cloudList_;
    int mainType_ = kOwn;
    int subType_ = 0;
    /// The own configuration that the rename dialog is open for.
    int renamedRow_ = 0;

    TypeList* leftTypeTable_;
    TypeList* leftSubTypeTable_;
    Label* viewNoNVC_;
    Label* viewCommonDesc_;
    Weak<NVCFGSaveAs> winSaveAs_;
    CloudEntry cloud_{*this, [this] { updateNVCList(); }};
};

}  // namespace nv
