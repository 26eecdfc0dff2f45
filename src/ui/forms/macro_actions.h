#pragma once

#include "config/records.h"
#include "ui/widgets/key_icon.h"

namespace nv {

/// How many actions all the macros of one configuration hold at most, and the toast that says so.
inline constexpr int kMacroActionsInAll = 100;
inline constexpr char kTooManyMacroActions[] = "所有宏动作最多设置100个";

/// A short tap at the place where a macro's action of this index starts out.
NVCFGSubPropertyMacro newMacroAction(int index);

/// Turns the icon into a macro key and returns its macro. An icon that had none gets one of a single new action.
NVCFGPropertyMacro& makeMacroKey(NVCFGFloatingItem& key);

}  // namespace nv
