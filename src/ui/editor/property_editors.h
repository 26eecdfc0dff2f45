#pragma once

#include <optional>
#include <vector>

#include "ui/editor/child_panels.h"
#include "ui/editor/panel_controls.h"
#include "ui/panels/macro/macro_editor.h"
#include "ui/property/key/key_property_editor.h"
#include "ui/property/keyboard/mouse_property_editor.h"
#include "ui/property/keyboard/wasd_property_editor.h"
#include "ui/property/stick/stick_property_editor.h"

namespace nv {

/// Opens the editor that fits an icon, and takes its report. The editors write into the icon's own records.
class PropertyEditors final : public NVCFGFloatingKeyPropertyDelegate,
                              public NVCFGFloatingJSPropertyDelegate,
                              public NVCFGFloatingKBWASDPropertyDelegate,
                              public NVCFGFloatingKBMousePropertyDelegate,
                              public NVCFGFloatingMacroSettingDelegate {
public:
    using Icon = NVCFGFloatingItem;

    /// What an open macro editor holds.
    struct MacroEdit {
        /// The key's macro, which a cancel leaves it with.
        NVCFGPropertyMacro macro;
        std::vector<NVCFGSubPropertyMacro> actions;
    };

    PropertyEditors(ControllerKind kind, ChildPanels& panels, IconBoard& board, PanelControls& controls)
        : kind_(kind), panels_(panels), board_(board), controls_(controls) {}

    void showFramePropertyKey(Icon& icon);

    void onFKPClose(Icon& icon) override;

    NVCFGFloatingMacroSetting& onMacroSetting(Icon& icon);
    std::optional<MacroEdit> macroEdit() const;

private:
    void onFKPFinish(Icon& icon) override;
    void onFKPMacro(Icon& icon) override;

    void onFJPClose(Icon& /*icon*/) override { panels_.close<NVCFGFloatingJSProperty>(); }
    void onFJPFinish(Icon& icon) override { onFJPClose(icon); }
    void onKBWASDClose(Icon& /*icon*/) override { panels_.close<NVCFGFloatingKBWASDProperty>(); }
    void onKBWASDFinish(Icon& icon) override { onKBWASDClose(icon); }
    void onKBMouseClose(Icon& icon) override;
    void onKBMouseFinish(Icon& icon) override { onKBMouseClose(icon); }

    void onMacroSettionDone(Icon& icon) override;
    void onMacroSettionCancel() override;

    void showConfirmedKey(Icon& icon);

    ControllerKind kind_;
    ChildPanels& panels_;
    IconBoard& board_;
    PanelControls& controls_;
    /// The key for which the macro editor was opened last.
    Weak<Icon> macroKey_;
};

}  // namespace nv
