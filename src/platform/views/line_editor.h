#pragma once

#include <QString>
#include <functional>

#include "platform/views/text_field.h"

class QInputMethodEvent;
class QKeyEvent;

namespace nv::platform {

/// The text, the caret and the input method's unfinished text of a text field. Positions are UTF-16 units.
/// Internal to the platform layer.
class LineEditor {
public:
    std::function<bool(const TextField::Edit&)> filter;
    /// Called after each of the player's changes.
    std::function<void()> changed;

    const std::string& text() const { return utf8_; }
    /// Puts the caret at the end.
    void setText(std::string text);

    const QString& characters() const { return characters_; }
    qsizetype caret() const { return caret_; }
    void setCaret(qsizetype position) { caret_ = position; }
    /// The position after the character, as a reader counts them, that starts at this one.
    qsizetype nextPosition(qsizetype position) const;

    /// Shown at the caret, but not yet part of the text.
    const QString& preedit() const { return preedit_; }
    void discardPreedit() { preedit_.clear(); }

    void press(const QKeyEvent& key);
    void compose(const QInputMethodEvent& event);

private:
    qsizetype previousPosition(qsizetype position) const;
    void replace(qsizetype from, qsizetype to, QString replacement);

    std::string utf8_;
    QString characters_;
    QString preedit_;
    qsizetype caret_ = 0;
};

}  // namespace nv::platform
