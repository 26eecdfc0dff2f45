#pragma once

#include <string_view>

#include "config/controller_kind.h"
#include "ui/editor/tip_line.h"

namespace nv {

inline constexpr std::string_view kTapToEditHint = "点击放大的图标可以设置属性";

/// A key that the overlay itself listens to warns of that while it is dragged, and a mouse button says which one it
/// is. False for any other key, which leaves the line alone.
bool showKeyItemMoveHint(TipLine& tips, int keyId, ControllerKind kind);

/// What the tip line says while any other key is dragged.
std::string_view dragHint(bool overTrash);

}  // namespace nv
