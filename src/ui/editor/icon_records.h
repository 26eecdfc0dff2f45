#pragma once

#include "ui/widgets/key_icon.h"

namespace nv {

/// Whether the key is a stick or the WASD group, whose icon carries a stick record.
bool isStickKey(int keyId, ControllerKind kind);

/// The icon's macro, or null when it is no macro key.
const NVCFGPropertyMacro* macroOf(const NVCFGFloatingItem& icon);

/// Where a macro's icon belongs on the screen: on its first action. Nothing for a macro without actions.
std::optional<Point> macroCenter(const NVCFGPropertyMacro& macro);

/// Appends what a placed icon stands for: its macro as it is, else its own record or a default one, at the position.
void appendProperty(NVCFGEntity& entity, const NVCFGFloatingItem& icon, ControllerKind kind, Point position);

}  // namespace nv
