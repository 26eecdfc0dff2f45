#pragma once

#include <string_view>

#include "config/records.h"
#include "ui/widgets/toolkit.h"

namespace nv {

/// Stands for one action of a macro: the key's picture with the action's number, centred where the action touches.
/// It is interactive, but the gestures are its owner's.
class NVCFGFloatingMacroItem : public ImageView {
public:
    /// The index counts from 0, the number that is shown from 1.
    NVCFGFloatingMacroItem(int index, int keyId, std::string_view picture, const NVCFGSubPropertyMacro& action);

    /// Resizes the frame about its centre to that multiple of the normal size, unlike View::setScale.
    void setScale(double factor);

    int number() const { return index_ + 1; }

    /// The action, at the place where the marker is now.
    NVCFGSubPropertyMacro placedAction() const;

    const int key_id;
    /// The marker's own copy. Its position does not follow a drag.
    NVCFGSubPropertyMacro propertyKey;

private:
    int index_;
    View* badge_;
    Label* labelNum_;
};

}  // namespace nv
