#pragma once

#include <functional>
#include <utility>

#include "ui/editor/child_panels.h"
#include "ui/panels/import/import_flow.h"

namespace nv {

/// The import panel, the save-as dialog and the save hint, over the editor.
class SaveDialogs final : public ImportFlow {
public:
    struct Outcomes {
        std::function<void(const std::string& name)> saveAs;
        std::function<void(const NVCFGEntity& entity)> import;
        Action openSyncPage;
    };

    SaveDialogs(ChildPanels& panels, Outcomes outcomes) : panels_(panels), outcomes_(std::move(outcomes)) {}

    /// Whether one is open that has, or leads to, a text field.
    bool takeKeyboard() const { return winSaveAs() || panels_.find<NVCFGImport>(); }

    void updateNVCList();

private:
    void onBtnImport() override { panels_.open<NVCFGImport>(this); }
    void onImportClose() override { panels_.close<NVCFGImport>(); }
    void onImportFinish(const NVCFGEntity& entity) override;
    void onImportYunSync() override { outcomes_.openSyncPage(); }

    void showSaveHint(SaveHintMode mode) override { panels_.open<NVCFGSaveHint>(this, mode); }
    void closeSaveHint() override { panels_.close<NVCFGSaveHint>(); }

    NVCFGSaveAs& openSaveAs() override { return panels_.open<NVCFGSaveAs>(this); }
    const NVCFGSaveAs* winSaveAs() const override { return panels_.find<NVCFGSaveAs>(); }
    void onSaveAsClose() override { panels_.close<NVCFGSaveAs>(); }
    void doSaveAs(const std::string& name) override;

    ChildPanels& panels_;
    Outcomes outcomes_;
};

}  // namespace nv
