#pragma once

#include "ui/panels/import/import_panel.h"
#include "ui/panels/save/save_hint.h"

namespace nv {

/// The way through the save hint and the save-as dialog to an import or a save, which is the same over the game and
/// over the editor. A subclass says where the panels go and what becomes of the result.
class ImportFlow : public NVCFGImportDelegate, public NVCFGSaveAsDelegate, public NVCFGSaveHintDelegate {
public:
    /// Opens the import panel, after a question if the working configuration is saved under no name.
    void startImport();

    /// Asks for a name, and offers the working configuration's.
    void onBtnSaveAs();

protected:
    virtual void onBtnImport() = 0;
    virtual void showSaveHint(SaveHintMode mode) = 0;
    virtual void closeSaveHint() = 0;
    virtual NVCFGSaveAs& openSaveAs() = 0;
    /// Null when it is not open.
    virtual const NVCFGSaveAs* winSaveAs() const = 0;
    /// Closes the save-as dialog and saves, over a configuration of that title if there is one.
    virtual void doSaveAs(const std::string& name) = 0;

private:
    void onSaveAsFinish(const std::string& name) final;
    void onSaveHintClose(SaveHintMode mode) final;
    void onSaveHintFinish(SaveHintMode mode) final;
};

}  // namespace nv
