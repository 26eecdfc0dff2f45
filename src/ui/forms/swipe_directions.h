#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nv {

struct SwipeDirection {
    std::string_view title;
    /// In degrees, clockwise from up.
    int angle = 0;
};

/// In the order of the lists' rows.
inline constexpr std::array<SwipeDirection, 8> kSwipeDirections{{
    {"往上", 0},
    {"往下", 180},
    {"往左", 270},
    {"往右", 90},
    {"往左上", 315},
    {"往右上", 45},
    {"往左下", 225},
    {"往右下", 135},
}};

/// The index of the direction with exactly this angle.
constexpr std::optional<int> swipeDirectionOf(int angle) {
    for (int index = 0; index < std::ssize(kSwipeDirections); ++index) {
        if (kSwipeDirections[index].angle == angle) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace nv
