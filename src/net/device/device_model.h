#pragma once

#include <string>
#include <string_view>

/// The device as the statistics services know it. Each service keeps its own spelling of the model names; a hardware
/// identifier that it has no name for stands for itself.
namespace nv {

/// For the behaviour statistics.
std::string getIPhoneType(std::string_view machine);

/// For the usage and connection-error reports.
std::string deviceModelName(std::string_view machine);

/// The kind of connection is not collected: always "null".
std::string getNetworkState();

}  // namespace nv
