#pragma once

#include <string>

#include "platform/views/text_style.h"
#include "platform/views/view.h"

namespace nv::platform {

/// Text, centred vertically in its frame. It starts black, left-aligned, on one line, and passes touches on.
class Label : public View {
public:
    static constexpr int kAnyNumberOfLines = 0;

    explicit Label(Rect frame = {}, std::string text = {}, Font font = {}, Color color = Color::black());

    const std::string& text() const;
    /// Also clears the colour ranges.
    void setText(std::string text);
    Font font() const;
    void setFont(Font font);
    Color textColor() const;
    void setTextColor(Color color);
    /// Colours a stretch of the present text; what lies beyond its end is ignored.
    void setTextColor(Color color, TextRange range);
    void setAlignment(TextAlignment alignment);

    /// Text beyond the last line, or beyond the frame, is cut with an ellipsis.
    void setNumberOfLines(int lines);

    /// The size that the text needs within the width.
    Size sizeThatFits(double maxWidth) const;

    /// Whether some of the text is cut off.
    bool isTruncated() const;
};

}  // namespace nv::platform
