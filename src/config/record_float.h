#pragma once

#include <algorithm>
#include <limits>

namespace nv {

/// Narrows a number from a file to a record's single precision. What does not fit becomes the largest finite value.
constexpr float toRecordFloat(double value) {
    constexpr double kLimit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace nv
