#pragma once

#include <map>
#include <optional>

#include "ui/forms/icon_editor.h"
#include "ui/property/key/key_types.h"

namespace nv {

class DisplayToggle;
class KeySheet;
class MacroSheet;

/// Each report carries the edited icon and ends the editor's work; the delegate removes the editor.
class NVCFGFloatingKeyPropertyDelegate : public virtual Tracked {
public:
    /// The icon is as it was.
    virtual void onFKPClose(NVCFGFloatingItem& key) = 0;
    /// The icon's records have been written.
    virtual void onFKPFinish(NVCFGFloatingItem& key) = 0;
    /// The icon has become a macro key, and the player wants to edit its actions.
    virtual void onFKPMacro(NVCFGFloatingItem& key) = 0;
};

/// The full-screen editor of what one button icon does: a type, a sub-type and the values on that sub-type's sheet.
///
///     present<NVCFGFloatingKeyProperty>(*this, this, icon)->setCurSize(actionsOfOtherIcons);
class NVCFGFloatingKeyProperty : public IconEditor, public Delegating<NVCFGFloatingKeyPropertyDelegate> {
public:
    explicit NVCFGFloatingKeyProperty(NVCFGFloatingItem& key);

    /// How many macro actions the configuration's other keys hold.
    void setCurSize(int actions) { curSize_ = actions; }

private:
    void createSheets(View& pane, bool fairPlay);
    void initAllData();
    void updateUI(const KeyTypeEntry& entry);

    void onCancel() override;
    void onConfirm() override;
    void onEditMacro();

    /// Null while the key has a type that the lists lack, and the player has picked no other.
    const KeyTypeEntry* selectedEntry() const;
    void saveData();
    void saveKey(const KeyTypeEntry* entry);
    void saveMacro(const KeyTypeEntry& entry);

    KeyTypeCatalogue types_{naming().peripheralMode};
    int curSize_ = 0;

    DisplayToggle* displayToggle_;
    std::optional<TypeLists> lists_;
    std::map<KeySheetKind, KeySheet*> sheets_;
    MacroSheet* macroSheet_ = nullptr;
};

}  // namespace nv
