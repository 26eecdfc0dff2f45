#pragma once

#include "hub/configuration/configuration_applier.h"
#include "ui/editor/mapping_editor.h"

namespace nv {

/// Opens the mapping editor, and stores and plays what comes out of it.
class EditorHost final : public NVCFGFloatingSettingDelegate {
public:
    EditorHost(PanelHost& panels, KeyIcons& icons, ConfigurationApplier& configurations)
        : panels_(panels), icons_(icons), configurations_(configurations) {}

    /// An editor that is open already keeps its edits.
    void showSelfDefineFrame();

    /// Lays an open editor out afresh, with its icons on the same spots of the resized game.
    void followScreen();

private:
    void onSettionBtnApply(NVCFGEntity entity) override;
    void onSettionBtnSaveAs(NVCFGEntity entity) override;
    void onSettionBtnImport(NVCFGEntity entity) override;
    void onSettionBtnCancel() override;

    void open(const NVCFGEntity* configuration);
    void finish(bool written);

    PanelHost& panels_;
    KeyIcons& icons_;
    ConfigurationApplier& configurations_;
};

}  // namespace nv
