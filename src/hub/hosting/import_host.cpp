#include "hub/hosting/import_host.h"

#include <utility>

#include "config/preferences.h"
#include "net/services/pages.h"
#include "ui/editor/mapping_editor.h"

namespace nv {

ImportHost::ImportHost(PanelHost& panels, KeyIcons& icons, ConfigurationApplier& configurations, WebHost& web)
    : panels_(panels), icons_(icons), configurations_(configurations), web_(web) {
    web_.onFullScreenClosed(guard([this] { updateNVCList(); }));
}

void ImportHost::syncConfigure() {
    configurations_.reloadCurrentNVC();
    web_.showFloatingWebViewFullScreen(syncPageUrl());
}

void ImportHost::followScreen() {
    if (panels_.isOpen(Panel::Import)) {
        open<NVCFGImport>(Panel::Import);
    }
}

void ImportHost::onBtnImport() {
    open<NVCFGImport>(Panel::Import);
    icons_.saveAndHide();
}

void ImportHost::onImportFinish(const NVCFGEntity& entity) {
    onImportClose();
    configurations_.importConfiguration(entity);
}

void ImportHost::updateNVCList() {
    if (auto* panel = panels_.find<NVCFGImport>(Panel::Import)) {
        panel->updateNVCList();
    } else if (auto* editor = panels_.find<NVCFGFloatingSetting>(Panel::Editor)) {
        editor->updateNVCList();
    }
}

void ImportHost::showSaveHint(SaveHintMode mode) {
    open<NVCFGSaveHint>(Panel::SaveHint, mode);
    // Over the save-as dialog the icons are hidden already, and what to go back to is on record.
    if (!winSaveAs()) {
        icons_.saveAndHide();
    }
}

void ImportHost::onSaveAsClose() {
    panels_.close(Panel::SaveAs);
    icons_.resumeKeymappingIcon();
}

void ImportHost::doSaveAs(const std::string& name) {
    panels_.close(Panel::SaveAs);
    ConfigLibrary& library = preferences().library();
    if (const NVCFGEntity* working = library.getCurrentNVC()) {
        NVCFGEntity entity = *working;
        entity.title = name;
        configurations_.checkWritten(library.doSaveAsNVC(std::move(entity)));
    }
    configurations_.reloadCurrentNVC();
}

}  // namespace nv
