#include "ui/panels/import/import_flow.h"

#include "config/preferences.h"

namespace nv {

void ImportFlow::startImport() {
    if (preferences().library().hasUnsavedEdit()) {
        showSaveHint(SaveHintMode::UnsavedChanges);
    } else {
        onBtnImport();
    }
}

void ImportFlow::onBtnSaveAs() {
    const NVCFGEntity* working = preferences().library().getCurrentNVC();
    openSaveAs().setInputName(working ? working->title : "");
}

void ImportFlow::onSaveAsFinish(const std::string& name) {
    if (preferences().library().checkNVCExist(name)) {
        showSaveHint(SaveHintMode::NameExists);
    } else {
        doSaveAs(name);
    }
}

void ImportFlow::onSaveHintClose(SaveHintMode mode) {
    closeSaveHint();
    if (mode == SaveHintMode::UnsavedChanges) {
        onBtnImport();
    }
}

void ImportFlow::onSaveHintFinish(SaveHintMode mode) {
    closeSaveHint();
    if (mode == SaveHintMode::UnsavedChanges) {
        onBtnSaveAs();
    } else if (const NVCFGSaveAs* dialog = winSaveAs()) {
        doSaveAs(dialog->getInputName());
    }
}

}  // namespace nv
