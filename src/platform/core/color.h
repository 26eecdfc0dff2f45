#pragma once

namespace nv::platform {

/// An sRGB colour with straight alpha. Every component runs from 0 to 1; the default is clear.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    /// From components of 0 to 255.
    static constexpr Color rgb(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static constexpr Color grey(double level, double alpha = 1) { return {level, level, level, alpha}; }
    static constexpr Color white(double alpha = 1) { return grey(1, alpha); }
    static constexpr Color black(double alpha = 1) { return grey(0, alpha); }
    static constexpr Color clear() { return {}; }

    constexpr Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace nv::platform
