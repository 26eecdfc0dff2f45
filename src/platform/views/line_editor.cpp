#include "platform/views/line_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/views/callback.h"

namespace nv::platform {
namespace {

bool isUnfitForALine(QChar character) {
    return character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
           character == QChar::ParagraphSeparator;
}

}  // namespace

void LineEditor::setText(std::string text) {
    utf8_ = std::move(text);
    characters_ = QString::fromStdString(utf8_);
    caret_ = characters_.size();
    preedit_.clear();
}

qsizetype LineEditor::nextPosition(qsizetype position) const {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, characters_);
    finder.setPosition(position);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? characters_.size() : next;
}

qsizetype LineEditor::previousPosition(qsizetype position) const {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, characters_);
    finder.setPosition(position);
    return std::max<qsizetype>(0, finder.toPreviousBoundary());
}

void LineEditor::press(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste)) {
        replace(caret_, caret_, QGuiApplication::clipboard()->text());
        return;
    }
    const bool isShortcut = key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key.key()) {
        case Qt::Key_Left:
            return setCaret(previousPosition(caret_));
        case Qt::Key_Right:
            return setCaret(nextPosition(caret_));
        case Qt::Key_Home:
            return setCaret(0);
        case Qt::Key_End:
            return setCaret(characters_.size());
        case Qt::Key_Backspace:
            return replace(isShortcut ? 0 : previousPosition(caret_), caret_, {});
        case Qt::Key_Delete:
            return replace(caret_, isShortcut ? characters_.size() : nextPosition(caret_), {});
        default:
            return replace(caret_, caret_, isShortcut ? QString() : key.text());
    }
}

void LineEditor::compose(const QInputMethodEvent& event) {
    const qsizetype from = std::clamp<qsizetype>(caret_ + event.replacementStart(), 0, characters_.size());
    const qsizetype to = std::clamp<qsizetype>(from + event.replacementLength(), from, characters_.size());
    replace(from, to, event.commitString());
    preedit_ = event.preeditString();
}

void LineEditor::replace(qsizetype from, qsizetype to, QString replacement) {
    replacement.removeIf(isUnfitForALine);
    if (from == to && replacement.isEmpty()) {
        return;
    }
    std::string result = QString(characters_).replace(from, to - from, replacement).toStdString();
    const TextRange range{static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)};
    if (const auto accepts = filter; accepts && !accepts({range, replacement.toStdString(), result})) {
        return;
    }
    setText(std::move(result));
    caret_ = std::min(from + replacement.size(), characters_.size());
    callHandler(changed);
}

}  // namespace nv::platform
