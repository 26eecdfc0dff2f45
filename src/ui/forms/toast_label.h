#pragma once

#include <string>

#include "ui/widgets/toolkit.h"

namespace nv {

/// An editor's own toast, near the bottom of a full-screen view. It is hidden while it has nothing to say.
class ToastLabel : public Label {
public:
    ToastLabel();

    /// Comes to the front and shows the text for three seconds.
    void showToast(std::string text);

private:
    Timer removal_;
};

}  // namespace nv
