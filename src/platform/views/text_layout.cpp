#include "platform/views/text_layout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

#include "platform/views/canvas.h"

namespace nv::platform {
namespace {

/// In ems below the top of a line. It centres ideographs and capitals alike.
constexpr double kBaseline = 0.98;
/// In ems: how far accents and descenders may stick out of their line.
constexpr double kOverhang = 0.25;
/// In points. Text that was measured for a frame must fit it, whatever the rounding.
constexpr double kWidthTolerance = 0.01;
/// At the reference size; within the range of Qt's fixed-point numbers.
constexpr double kWidestLine = 4e6;
constexpr QChar kEllipsis(0x2026);

void beginLayout(QTextLayout& layout, QTextOption::WrapMode wrapMode) {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setUseDesignMetrics(true);
    option.setWrapMode(wrapMode);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
}

std::optional<Color> colorAt(std::span<const ColorRange> colors, qsizetype index) {
    std::optional<Color> found;
    const auto position = static_cast<std::size_t>(index);
    for (const auto& [range, color] : colors) {
        if (position >= range.location && position - range.location < range.length) {
            found = color;
        }
    }
    return found;
}

bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}

QString withoutTrailingSpaces(QString text) {
    while (text.endsWith(u' ')) {
        text.chop(1);
    }
    return text;
}

}  // namespace

Size measureText(std::string_view text, Font font, double maxWidth) {
    return TextLayout({std::string(text), font, maxWidth}).size();
}

double alignmentFactor(TextAlignment alignment) {
    return alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Center ? 0.5 : 1;
}

TextLayout::TextLayout(Request request, std::span<const ColorRange> colors) : request_(std::move(request)) {
    if (request_.text.empty() || !(request_.font.size > 0)) {
        return;
    }
    const QString text = QString::fromStdString(request_.text);
    qsizetype start = 0;
    for (QString paragraph : text.split(u'\n')) {
        if (isFull()) {
            break;
        }
        const qsizetype end = start + paragraph.size();
        if (paragraph.endsWith(u'\r')) {
            paragraph.chop(1);
        }
        addParagraph(paragraph, start, !isBlank(QStringView(text).sliced(end)), colors);
        start = end + 1;
    }
}

void TextLayout::addParagraph(const QString& paragraph, qsizetype start, bool moreFollows,
                              std::span<const ColorRange> colors) {
    const auto isLastLine = [this] { return std::ssize(lines_) + 1 == request_.maxLines; };
    Line whole = shape(paragraph, start, colors);
    if (whole.width <= request_.maxWidth + kWidthTolerance && !(isLastLine() && moreFollows)) {
        lines_.push_back(std::move(whole));
        return;
    }
    QTextLayout breaker(paragraph, referenceFont(request_.font.bold));
    beginLayout(breaker, QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (QTextLine line = breaker.createLine(); line.isValid() && !isFull(); line = breaker.createLine()) {
        line.setLineWidth(widthLimit());
        const QString rest = paragraph.mid(line.textStart());
        truncated_ = isLastLine() && (moreFollows || !isBlank(rest.mid(line.textLength())));
        const QString piece = truncated_ ? elided(rest) : withoutTrailingSpaces(rest.left(line.textLength()));
        lines_.push_back(shape(piece, start + line.textStart(), colors));
    }
    breaker.endLayout();
}

TextLayout::Line TextLayout::shape(const QString& piece, qsizetype start, std::span<const ColorRange> colors) const {
    if (piece.isEmpty()) {
        return {};
    }
    QTextLayout layout(piece, referenceFont(request_.font.bold));
    beginLayout(layout, QTextOption::NoWrap);
    const QTextLine shaped = layout.createLine();
    layout.endLayout();

    const int length = static_cast<int>(piece.size());
    Line line{std::max(shaped.horizontalAdvance(), shaped.cursorToX(length)) * pointsPerUnit()};
    for (int from = 0, to = 0; from < length; from = to) {
        const std::optional<Color> color = colorAt(colors, start + from);
        while (to < length && colorAt(colors, start + to) == color) {
            ++to;
        }
        for (const QGlyphRun& glyphs : shaped.glyphRuns(from, to - from)) {
            Run run{Typeface(glyphs.rawFont()), glyphs.glyphIndexes(), glyphs.positions(), color};
            for (QPointF& position : run.positions) {
                position.ry() -= shaped.ascent();
            }
            line.runs.push_back(std::move(run));
        }
    }
    return line;
}

QString TextLayout::elided(const QString& piece) const {
    const QString cut =
        QFontMetricsF(referenceFont(request_.font.bold)).elidedText(piece + kEllipsis, Qt::ElideRight, widthLimit());
    return cut.isEmpty() ? QString(kEllipsis) : cut;
}

double TextLayout::widthLimit() const {
    const double limit = (request_.maxWidth + kWidthTolerance) / pointsPerUnit();
    return limit > 0 ? std::min(limit, kWidestLine) : 0;
}

bool TextLayout::satisfies(Request other) const {
    if (!truncated_ && other.maxWidth >= size().width && other.maxWidth <= request_.maxWidth) {
        other.maxWidth = request_.maxWidth;
    }
    return other == request_;
}

Size TextLayout::size() const {
    Size size{0, static_cast<double>(lines_.size()) * request_.font.lineHeight()};
    for (const Line& line : lines_) {
        size.width = std::max(size.width, line.width);
    }
    return size;
}

void TextLayout::draw(Canvas& canvas, const Rect& rect, TextAlignment alignment, Color color) const {
    const Font font = request_.font;
    double baseline = rect.center().y - size().height / 2 + kBaseline * font.size;
    for (const Line& line : lines_) {
        const double left = rect.x + (rect.width - line.width) * alignmentFactor(alignment);
        QPainter& painter = canvas.pixelPainter({left, baseline});
        for (const Run& run : line.runs) {
            QList<QPointF> positions = run.positions;
            for (QPointF& position : positions) {
                position *= pointsPerUnit() * canvas.restingScale();
            }
            QGlyphRun glyphs;
            glyphs.setRawFont(run.typeface.atPixelSize(font.size * canvas.restingScale()));
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(positions);
            painter.setPen(toQt(run.color.value_or(color)));
            painter.drawGlyphRun({}, glyphs);
        }
        baseline += font.lineHeight();
    }
}

Rect TextLayout::inkRect(const Rect& rect, Font font, int lines) {
    const Size size{std::max(rect.width, 2 * font.size - rect.width), std::max(rect.height, lines * font.lineHeight())};
    return Rect::around(rect.center(), size).inset(-kOverhang * font.size, -kOverhang * font.size);
}

}  // namespace nv::platform
