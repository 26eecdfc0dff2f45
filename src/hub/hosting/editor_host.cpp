#include "hub/hosting/editor_host.h"

#include <utility>

#include "config/preferences.h"

namespace nv {

void EditorHost::showSelfDefineFrame() {
    if (!panels_.isOpen(Panel::Editor)) {
        open(preferences().library().getCurrentNVC());
        icons_.saveAndHide();
    }
}

void EditorHost::followScreen() {
    if (const auto* editor = panels_.find<NVCFGFloatingSetting>(Panel::Editor)) {
        const NVCFGEntity draft = editor->doApply();
        open(&draft);
    }
}

void EditorHost::open(const NVCFGEntity* configuration) {
    panels_.open<NVCFGFloatingSetting>(Panel::Editor, configuration).setDelegate(this);
}

void EditorHost::onSettionBtnApply(NVCFGEntity entity) {
    finish(preferences().library().doApplyNVC(std::move(entity)));
}

void EditorHost::onSettionBtnSaveAs(NVCFGEntity entity) {
    finish(preferences().library().doSaveAsNVC(std::move(entity)));
}

void EditorHost::onSettionBtnImport(NVCFGEntity entity) {
    finish(preferences().library().doImportNVC(std::move(entity)));
}

void EditorHost::onSettionBtnCancel() {
    panels_.close(Panel::Editor);
    icons_.resumeKeymappingIcon();
}

void EditorHost::finish(bool written) {
    panels_.close(Panel::Editor);
    configurations_.reloadCurrentNVC();
    configurations_.checkWritten(written);
}

}  // namespace nv
