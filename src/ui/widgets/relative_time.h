#pragma once

#include <string>
#include <string_view>

#include "platform/core/dates.h"

namespace nv::NVUtils {

/// How long ago a Unix time in whole seconds was, such as "3天以前". A text that is no number counts as 0.
std::string getTimeBeforeInfo(std::string_view unixSeconds, double now = platform::unixTime());

}  // namespace nv::NVUtils
