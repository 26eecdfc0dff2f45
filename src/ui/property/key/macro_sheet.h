#pragma once

#include <optional>

#include "ui/forms/key_naming.h"
#include "ui/forms/key_slot.h"
#include "ui/property/key/key_sheet.h"

namespace nv {

/// Shows how many actions a macro has, leads to the macro editor, and sets the key that stops the macro.
class MacroSheet : public KeySheet {
public:
    MacroSheet(Size paneSize, KeyNaming naming, KeyCapture& capture, Action onEdit);

    void loadMacro(const NVCFGPropertyMacro& macro);
    void saveStopKey(NVCFGPropertyMacro& macro) const;

private:
    void addMacroStopKey(int keyId);
    void cleanMacroStopKey();

    KeyNaming naming_;
    std::optional<int> stopKey_;
    Label* actionCount_;
    RemovableKey* stopKeyButton_;
    Button* addStopKeyButton_;
};

}  // namespace nv
