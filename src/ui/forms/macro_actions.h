#pragma once

#include "config/records.h"

namespace nv {

/// How many actions all the macros of one configuration hold at most, and the toast that says so.
inline constexpr int kMacroActionsInAll = 100;
inline constexpr char kTooManyMacroActions[] = "所有宏动作最多设置100个";

/// A short tap at the place where a macro's action of this index starts out.
NVCFGSubPropertyMacro newMacroAction(int index);

}  // namespace nv
