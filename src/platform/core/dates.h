#pragma once

#include <string>
#include <string_view>

namespace nv::platform {

/// Seconds since 1970 on the wall clock.
double unixTime();

/// Local time in a pattern such as "yyyy-MM-dd HH:mm:ss".
std::string formatLocalTime(double unixSeconds, std::string_view pattern);

}  // namespace nv::platform
