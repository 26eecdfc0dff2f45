#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/geometry.h"

namespace nv::platform {

/// The system font. An ideograph is `size` wide and a line 1.2 times that high.
struct Font {
    double size = 17;
    bool bold = false;

    constexpr double lineHeight() const { return size * 1.2; }

    friend constexpr bool operator==(const Font&, const Font&) = default;
};

enum class TextAlignment { Left, Center, Right };

/// A stretch of text, in UTF-16 units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

struct ColorRange {
    TextRange range;
    Color color;
};

/// The unrounded size of the text when wrapped within the width.
Size measureText(std::string_view text, Font font, double maxWidth = std::numeric_limits<double>::infinity());

}  // namespace nv::platform
