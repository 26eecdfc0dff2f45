#pragma once

#include <string_view>

#include "ui/widgets/controls.h"

namespace nv {

/// The line above the side panel that says what to do next. It starts out with the link to the tutorial.
class TipLine : public Button {
public:
    explicit TipLine(Action onBtnTopTipsHelp);

    /// Shows a plain hint. The link does not come back.
    void updateTopTips(std::string_view text);

private:
    void setText(std::string_view text);

    Label* label_;
};

}  // namespace nv
