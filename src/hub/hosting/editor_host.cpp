#include "hub/hosting/editor_host.h"

#include <utility>

#include "config/preferences.h"
#include "net/stats/usage_reports.h"
#include "platform/views/screen.h"
#include "ui/tutorial/first_run.h"

namespace nv {

void EditorHost::showSelfDefineFrame() {
    if (!panels_.isOpen(Panel::Editor)) {
        open(preferences().library().getCurrentNVC());
        icons_.saveAndHide();
    }
}

void EditorHost::preparePicturesAhead() {
    EditorTutorial::preparePicturesAhead(preferences().peripheralType());
}

void EditorHost::followScreen() {
    if (panels_.isOpen(Panel::GuidanceEnd)) {
        creatNoviceGuidanceView();
    }
    if (const auto* editor = panels_.find<NVCFGFloatingSetting>(Panel::Editor)) {
        const NVCFGEntity draft = editor->doApply();
        open(&draft, editor->progress());
    }
}

void EditorHost::open(const NVCFGEntity* configuration, const std::optional<NVCFGFloatingSetting::Progress>& resumed) {
    panels_.open<NVCFGFloatingSetting>(Panel::Editor, configuration, resumed).setDelegate(this);
}

void EditorHost::onSettionBtnApply(NVCFGEntity entity) {
    const bool written = preferences().library().doApplyNVC(std::move(entity));
    if (isTutorialPending()) {
        panels_.close(Panel::Editor);
        creatNoviceGuidanceView();
        configurations_.checkWritten(written);
    } else {
        finish(written);
    }
}

void EditorHost::creatNoviceGuidanceView() {
    panels_.open<NVNoviceGuidanceSixthKeyView>(Panel::GuidanceEnd, platform::Screen::bounds().center())
        .setDelegate(this);
}

void EditorHost::endNoviceGuidanceView(std::string_view answer) {
    dismissTutorial();
    postGuideEvent(answer == kHelpfulAnswer ? "useful" : "unuseful");
    yingYongAciton(Panel::GuidanceEnd);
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
    yingYongAciton(Panel::Editor);
    configurations_.checkWritten(written);
}

void EditorHost::yingYongAciton(Panel panel) {
    panels_.close(panel);
    configurations_.reloadCurrentNVC();
}

}  // namespace nv
