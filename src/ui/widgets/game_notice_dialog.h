#pragma once

#include <string>

#include "ui/widgets/panel.h"

namespace nv {

/// The service's notice about this game: a title over a scrolling text. Hidden until shown; it cannot be closed.
class NVGameForbiddenDialog : public OverlayPanel {
public:
    NVGameForbiddenDialog();

    void show(std::string title, std::string desc);

private:
    Label* title_;
    ScrollView* scrollView_;
    Label* desc_;
};

}  // namespace nv
