#pragma once

#include <string_view>

#include "config/controller_kind.h"

namespace nv {

inline constexpr std::string_view kTapToEditHint = "点击放大的图标可以设置属性";

/// What the tip line says while the key's icon is dragged. A key that the overlay itself listens to warns of that,
/// and a mouse button says which one it is, wherever the icon may be.
std::string_view dragHint(int keyId, ControllerKind kind, bool overTrash);

}  // namespace nv
