#pragma once

#include <vector>

#include "ui/forms/icon_editor.h"

namespace nv {

class StickSheet;

/// Each report carries the edited icon and ends the editor's work; the delegate removes the editor.
class NVCFGFloatingJSPropertyDelegate : public virtual Tracked {
public:
    /// The icon is as it was.
    virtual void onFJPClose(NVCFGFloatingItem& key) = 0;
    /// The icon's stick record has been written.
    virtual void onFJPFinish(NVCFGFloatingItem& key) = 0;
};

/// The full-screen editor of a stick: its mode, and the values on that mode's sheet. The keypad's stick has the
/// joystick mode only.
class NVCFGFloatingJSProperty : public IconEditor, public Delegating<NVCFGFloatingJSPropertyDelegate> {
public:
    explicit NVCFGFloatingJSProperty(NVCFGFloatingItem& key);

private:
    struct Mode {
        const char* title;
        StickMode type;
        StickSheet* sheet;
    };

    std::vector<Mode> createSheets(View& pane);
    /// Loads the stored mode's sheet and returns its row.
    int initAllData();
    void onSelectTable(int row);

    void onCancel() override;
    void onConfirm() override;

    /// In the order of the list's rows.
    std::vector<Mode> modes_;
    int selectedRow_ = 0;
};

}  // namespace nv
