#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ui/forms/key_naming.h"
#include "ui/widgets/key_icon.h"

namespace nv {

/// Every key icon of the editor, in its palette slot or placed on the screen. The icons carry copies of the records,
/// so nothing that happens to them reaches the stored configuration.
///
/// Stacking is behaviour: a finger takes a key's top copy, loading takes its first, and placed icons go to the back.
class IconBoard {
public:
    using Icon = NVCFGFloatingItem;

    /// Adds the controller's palette to the editor and shows the first page. `registItemTouchEvent` is called for
    /// every icon that is made, now or later.
    IconBoard(View& editor, const KeyNaming& controller, std::function<void(Icon&)> registItemTouchEvent);

    /// Places an icon for each record. On the keyboard a key without a free icon gets an extra one; any other such
    /// record is left out.
    void initAllData(const NVCFGEntity& configuration);

    /// The keys, sticks and macros of the placed icons, in the palette's order.
    NVCFGEntity placedRecords() const;

    /// Places a keyboard key in the frame. Null when all its copies are on the screen already.
    Icon* createAddExtraKBItem(int keyId, Rect frame);

    /// Returns the icon to its slot without its records, or deletes an extra icon.
    void recoveryItem(Icon& icon);

    /// Shows one page's slots, or none, together with the placed icons of all pages.
    void showPage(std::optional<std::size_t> page);
    /// Until the next showPage.
    void hideAll();

    /// An icon that holds exactly this macro, or null.
    Icon* findMacroKey(const NVCFGPropertyMacro& macro) const;

    /// How many macro actions the other icons hold.
    int getMacroActionCount(const Icon& icon) const;

    /// The centre of the icon that the tutorial starts from.
    Point demoKeyCenter() const;

private:
    struct Entry {
        Icon* icon;
        std::size_t page;
    };

    Icon* findFreeIcon(int keyId) const;
    Icon& addExtraIcon(int keyId, Rect frame);
    Icon* placeLoadedKey(int keyId, Point center);
    void updateVisibility();

    View& editor_;
    const KeyNaming& controller_;
    std::function<void(Icon&)> registItemTouchEvent_;
    /// In the order in which they were made.
    std::vector<Entry> entries_;
    std::optional<std::size_t> shownPage_ = 0;
};

}  // namespace nv
