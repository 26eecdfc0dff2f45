#pragma once

#include "hub/configuration/configuration_applier.h"
#include "hub/hosting/web_host.h"
#include "ui/panels/import/import_flow.h"

namespace nv {

/// The import panel, the save-as dialog and the save hint, over the game. Stores and plays what comes out of them.
class ImportHost final : public ImportFlow {
public:
    ImportHost(PanelHost& panels, KeyIcons& icons, ConfigurationApplier& configurations, WebHost& web);

    /// Opens the sync service's page.
    void syncConfigure();

    /// Lays an open import panel out afresh, so that its buttons stay within a resized game.
    void followScreen();

private:
    void onBtnImport() override;
    void onImportClose() override { panels_.close(Panel::Import); }
    void onImportFinish(const NVCFGEntity& entity) override;
    void onImportYunSync() override { syncConfigure(); }
    /// Refreshes whichever import panel is open: this one's or the editor's.
    void updateNVCList();

    void showSaveHint(SaveHintMode mode) override;
    void closeSaveHint() override { panels_.close(Panel::SaveHint); }

    NVCFGSaveAs& openSaveAs() override { return open<NVCFGSaveAs>(Panel::SaveAs); }
    const NVCFGSaveAs* winSaveAs() const override { return panels_.find<NVCFGSaveAs>(Panel::SaveAs); }
    void onSaveAsClose() override;
    void doSaveAs(const std::string& name) override;

    template <typename T, typename... Arguments>
    T& open(Panel kind, Arguments... arguments) {
        T& panel = panels_.open<T>(kind, arguments...);
        panel.setDelegate(this);
        return panel;
    }

    PanelHost& panels_;
    KeyIcons& icons_;
    ConfigurationApplier& configurations_;
    WebHost& web_;
};

}  // namespace nv
