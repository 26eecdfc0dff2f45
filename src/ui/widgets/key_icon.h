#pragma once

#include <optional>
#include <string_view>

#include "config/records.h"
#include "ui/widgets/toolkit.h"

namespace nv {

/// A key's icon in the editor. It carries the key's record from the palette to the game's screen and through the
/// property editors. It is interactive, but the gestures are its owner's.
class NVCFGFloatingItem : public ImageView {
public:
    enum class State { InPalette, Placed };
    /// Which record counts. The other two are empty or left over.
    enum class Record { Key, Stick, Macro };

    /// The side of the key's icon at scale 1, in design units. Sticks, WASD and the mouse-view key are the large ones.
    static double baseSide(int keyId);

    /// The frame is the icon's palette slot, and is used as it is.
    NVCFGFloatingItem(Rect frame, int keyId, std::string_view image);

    void updateImage(std::string_view image);

    /// Resizes the frame about its centre to that multiple of the base side, unlike View::setScale, which leaves the
    /// frame alone. Also shades the icon if it is a macro's, and only then.
    void setScale(double factor);
    void setBeMacro() { setScale(1); }

    int key_id;
    /// False when the connected controller lacks the key.
    bool enable = true;
    State state = State::InPalette;
    /// Made on demand, so it is deleted rather than returned to a palette.
    bool extra_item = false;
    Rect originRect;

    Record key_type = Record::Key;
    std::optional<NVCFGPropertyKey> propertyKey;
    std::optional<NVCFGPropertyJS> propertyJS;
    std::optional<NVCFGPropertyMacro> propertyMacro;

private:
    Weak<View> shadeView_;
};

}  // namespace nv
