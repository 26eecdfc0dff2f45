#pragma once

#include <QRectF>
#include <functional>

#include "platform/views/keyboard.h"
#include "platform/web/page_protocol.h"

namespace nv::platform {

/// Turns the text input of a focused web view into messages for its page.
class PageKeyboard final : public TextInput {
public:
    explicit PageKeyboard(std::function<void(const PageMessage&)> send) : send_(std::move(send)) {}

    /// Where the input method shows its candidates.
    void setCaret(const QRectF& caret) { caret_ = caret; }

    void keyEvent(const QKeyEvent& event) override;
    void inputMethodEvent(const QInputMethodEvent& event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusChanged(bool) override {}

private:
    std::function<void(const PageMessage&)> send_;
    QRectF caret_;
};

}  // namespace nv::platform
