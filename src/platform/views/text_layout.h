#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/views/text_style.h"
#include "platform/views/typeface.h"

namespace nv::platform {

class Canvas;

/// Text broken into lines and shaped, ready to be drawn again and again. Internal to the platform layer.
class TextLayout {
public:
    struct Request {
        std::string text;
        Font font;
        double maxWidth = std::numeric_limits<double>::infinity();
        /// The last line ends in an ellipsis when the text needs more.
        int maxLines = std::numeric_limits<int>::max();

        friend bool operator==(const Request&, const Request&) = default;
    };

    /// Later colour ranges lie over earlier ones.
    explicit TextLayout(Request request, std::span<const ColorRange> colors = {});

    const Request& request() const { return request_; }
    /// Whether the request would give these same lines.
    bool satisfies(Request other) const;
    Size size() const;
    bool isTruncated() const { return truncated_; }

    /// Draws the lines centred vertically in the rectangle.
    void draw(Canvas& canvas, const Rect& rect, TextAlignment alignment, Color color) const;

    /// What drawing the lines into a rectangle may touch, also when it is lower than they are.
    static Rect inkRect(const Rect& rect, Font font, int lines = 1);

private:
    /// Positions are at the reference size, from the start of the baseline.
    struct Run {
        Typeface typeface;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        std::optional<Color> color;
    };

    struct Line {
        double width = 0;
        std::vector<Run> runs;
    };

    /// `start` is where the piece lies in the whole text.
    void addParagraph(const QString& paragraph, qsizetype start, bool moreFollows, std::span<const ColorRange> colors);
    Line shape(const QString& piece, qsizetype start, std::span<const ColorRange> colors) const;
    QString elided(const QString& piece) const;
    double pointsPerUnit() const { return request_.font.size / kReferenceFontSize; }
    double widthLimit() const;
    bool isFull() const { return std::ssize(lines_) >= request_.maxLines; }

    Request request_;
    std::vector<Line> lines_;
    bool truncated_ = false;
};

/// The share of the spare width that lies left of aligned text.
double alignmentFactor(TextAlignment alignment);

}  // namespace nv::platform
