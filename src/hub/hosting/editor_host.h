#pragma once

#include "hub/configuration/configuration_applier.h"
#include "hub/hosting/import_host.h"
#include "ui/editor/mapping_editor.h"
#include "ui/tutorial/end_view.h"

namespace nv {

/// Opens the mapping editor, and stores and plays what comes out of it. A new player's first apply is played
/// only after the tutorial's end view has been answered.
class EditorHost final : public NVCFGFloatingSettingDelegate, public NVNoviceGuidanceSixthKeyViewDelegate {
public:
    EditorHost(PanelHost& panels, KeyIcons& icons, ConfigurationApplier& configurations, ImportHost& import)
        : panels_(panels), icons_(icons), configurations_(configurations), import_(import) {}

    /// An editor that is open already keeps its edits.
    void showSelfDefineFrame();

    /// Lays an open editor out afresh, with its icons on the same spots of the resized game, and the end view.
    /// The macro editor and the tutorial go on; any other panel over the editor is cancelled.
    void followScreen();

    /// Of the tutorial that a new player's first editor opens with.
    static void preparePicturesAhead();

private:
    void onSettionBtnApply(NVCFGEntity entity) override;
    void onSettionBtnSaveAs(NVCFGEntity entity) override;
    void onSettionBtnImport(NVCFGEntity entity) override;
    void onSettionBtnCancel() override;
    void endNoviceGuidanceView(std::string_view answer) override;
    void onSettionBtnYunSync() override { import_.syncConfigure(); }

    void open(const NVCFGEntity* configuration, const std::optional<NVCFGFloatingSetting::Progress>& resumed = {});
    void creatNoviceGuidanceView();
    void finish(bool written);
    /// Gives the screen back to the game, and plays the working configuration.
    void yingYongAciton(Panel panel);

    PanelHost& panels_;
    KeyIcons& icons_;
    ConfigurationApplier& configurations_;
    ImportHost& import_;
};

}  // namespace nv
