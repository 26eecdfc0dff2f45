#include "platform/views/text_field.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "platform/core/run_loop.h"
#include "platform/views/callback.h"
#include "platform/views/canvas.h"
#include "platform/views/keyboard.h"
#include "platform/views/line_editor.h"
#include "platform/views/text_layout.h"
#include "platform/views/touch.h"

namespace nv::platform {
namespace {

constexpr double kBlinkInterval = 0.5;
constexpr double kCaretWidth = 2;
constexpr double kUnderlineThickness = 1;
constexpr Color kCaretColor = Color::rgb(10, 132, 255);
/// In ems: the margin of a field that shows a box of its own.
constexpr double kBoxMargin = 0.4;
constexpr QChar kMaskDot(0x2022);

}  // namespace

/// The field's state, and its side of the keyboard.
class TextField::Input : public TextInput {
public:
    explicit Input(TextField& field) : field_(field) {}

    LineEditor editor;
    std::string placeholder;
    Color placeholderColor;
    Font font;
    Color textColor = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    bool masked = false;
    std::function<void()> returnHandler;

    void keyEvent(const QKeyEvent& event) override;
    void inputMethodEvent(const QInputMethodEvent& event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusChanged(bool focused) override;

    /// Shows the present state, with the caret lit.
    void refresh();
    void placeCaret(double x);
    void draw(Canvas& canvas) const;
    /// The text with the input method's unfinished part, or dots.
    QString shownText() const;

private:
    Rect textArea() const;
    double widthUpTo(qsizetype position) const;
    /// Where the text starts: as aligned when it fits, else so that the caret is in view.
    double textLeft() const;
    qsizetype shownCaret() const { return editor.caret() + editor.preedit().size(); }
    Rect caretRect() const;

    TextField& field_;
    bool caretIsLit_ = false;
    Timer blinkTimer_;
};

void TextField::Input::keyEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return;
    }
    const bool isReturn = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (isReturn && returnHandler) {
        callHandler(returnHandler);
    } else if (isReturn || event.key() == Qt::Key_Escape) {
        field_.resignFocus();
    } else {
        editor.press(event);
        refresh();
    }
}

void TextField::Input::inputMethodEvent(const QInputMethodEvent& event) {
    editor.compose(event);
    refresh();
}

QVariant TextField::Input::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return (masked ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                           : Qt::InputMethodHints())
                .toInt();
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            return toQt(caretRect());
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
            return static_cast<int>(editor.caret());
        case Qt::ImSurroundingText:
            return masked ? shownText() : editor.characters();
        default:
            return {};
    }
}

void TextField::Input::focusChanged(bool /*focused*/) {
    editor.discardPreedit();
    refresh();
}

void TextField::Input::refresh() {
    field_.setNeedsDisplay();
    caretIsLit_ = field_.hasFocus();
    if (!caretIsLit_) {
        blinkTimer_.cancel();
        return;
    }
    blinkTimer_.startRepeating(kBlinkInterval, [this] {
        caretIsLit_ = !caretIsLit_;
        field_.setNeedsDisplay();
    });
    kTextInputDidChange.post();
}

void TextField::Input::placeCaret(double x) {
    if (!editor.preedit().isEmpty()) {
        return;
    }
    const double wanted = x - textLeft();
    qsizetype position = 0;
    while (position < editor.characters().size()) {
        const qsizetype next = editor.nextPosition(position);
        if (wanted < (widthUpTo(position) + widthUpTo(next)) / 2) {
            break;
        }
        position = next;
    }
    editor.setCaret(position);
    refresh();
}

void TextField::Input::draw(Canvas& canvas) const {
    const Rect area = textArea();
    const Rect caret = caretRect();
    const QString shown = shownText();
    canvas.clip({{area.x, area.y, area.width + kCaretWidth, area.height}});
    if (shown.isEmpty()) {
        TextLayout({placeholder, font, area.width, 1}).draw(canvas, area, alignment, placeholderColor);
    } else {
        const Rect line = Rect::at({textLeft(), area.y}, area.size());
        TextLayout({shown.toStdString(), font}).draw(canvas, line, TextAlignment::Left, textColor);
    }
    if (!editor.preedit().isEmpty()) {
        const double left = textLeft() + widthUpTo(editor.caret());
        canvas.fill({{left, caret.bottom() - kUnderlineThickness, caret.x - left, kUnderlineThickness}}, textColor);
    }
    if (caretIsLit_) {
        canvas.fill({caret, kCaretWidth / 2}, kCaretColor);
    }
}

QString TextField::Input::shownText() const {
    const QString text = QString(editor.characters()).insert(editor.caret(), editor.preedit());
    return masked ? QString(text.size(), kMaskDot) : text;
}

Rect TextField::Input::textArea() const {
    const bool isBoxed = field_.backgroundColor().alpha > 0 || field_.borderWidth() > 0;
    Rect area = field_.bounds().inset(isBoxed ? kBoxMargin * font.size : 0, 0);
    area.width -= kCaretWidth;
    return area;
}

double TextField::Input::widthUpTo(qsizetype position) const {
    return measureText(shownText().left(position).toStdString(), font).width;
}

double TextField::Input::textLeft() const {
    const Rect area = textArea();
    const double spare = area.width - widthUpTo(shownText().size());
    if (spare >= 0) {
        return area.x + spare * alignmentFactor(alignment);
    }
    return area.x + (field_.hasFocus() ? std::min(0.0, area.width - widthUpTo(shownCaret())) : 0);
}

Rect TextField::Input::caretRect() const {
    const double top = field_.bounds().center().y - font.lineHeight() / 2;
    return {textLeft() + widthUpTo(shownCaret()), top, kCaretWidth, font.lineHeight()};
}

TextField::TextField(Rect frame) : View(frame), input_(std::make_unique<Input>(*this)) {}

TextField::~TextField() = default;

const std::string& TextField::text() const {
    return input_->editor.text();
}

void TextField::setText(std::string text) {
    if (text != input_->editor.text()) {
        input_->editor.setText(std::move(text));
        input_->refresh();
    }
}

void TextField::setPlaceholder(std::string placeholder, Color color) {
    input_->placeholder = std::move(placeholder);
    input_->placeholderColor = color;
    input_->refresh();
}

void TextField::setFont(Font font) {
    input_->font = font;
    input_->refresh();
}

void TextField::setTextColor(Color color) {
    input_->textColor = color;
    input_->refresh();
}

void TextField::setAlignment(TextAlignment alignment) {
    input_->alignment = alignment;
    input_->refresh();
}

void TextField::setMasked(bool masked) {
    input_->masked = masked;
    input_->refresh();
}

void TextField::setFilter(std::function<bool(const Edit&)> filter) {
    input_->editor.filter = std::move(filter);
}

void TextField::onChange(std::function<void()> handler) {
    input_->editor.changed = std::move(handler);
}

void TextField::onReturn(std::function<void()> handler) {
    input_->returnHandler = std::move(handler);
}

void TextField::focus() {
    Keyboard::focus(*this);
}

void TextField::resignFocus() {
    Keyboard::resignFocus(*this);
}

bool TextField::hasFocus() const {
    return Keyboard::focusedView() == this;
}

ViewContent TextField::content() const {
    ViewContent content{.texts = {input_->shownText().toStdString(), input_->placeholder}};
    std::erase(content.texts, "");
    return content;
}

void TextField::draw(Canvas& canvas) const {
    input_->draw(canvas);
}

void TextField::touchEnded(const Touch& touch) {
    const Point point = fromWindow(touch.location());
    if (!pointInside(point)) {
        return;
    }
    // The first tap leaves the caret at the end, where a player goes on typing or starts deleting.
    if (hasFocus()) {
        input_->placeCaret(point.x);
    } else {
        input_->editor.setCaret(input_->editor.characters().size());
        focus();
    }
}

TextInput* TextField::textInput() {
    return input_.get();
}

}  // namespace nv::platform
