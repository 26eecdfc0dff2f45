#include "ui/editor/save_dialogs.h"

namespace nv {

void SaveDialogs::updateNVCList() {
    if (auto* panel = panels_.find<NVCFGImport>()) {
        panel->updateNVCList();
    }
}

void SaveDialogs::onImportFinish(const NVCFGEntity& entity) {
    onImportClose();
    outcomes_.import(entity);
}

void SaveDialogs::doSaveAs(const std::string& name) {
    onSaveAsClose();
    outcomes_.saveAs(name);
}

}  // namespace nv
