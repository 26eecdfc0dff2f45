#pragma once

#include <string>

#include "ui/widgets/toolkit.h"

namespace nv {

/// A short notice along the bottom of the screen. It takes no touches and removes itself.
///
///     view.add<NVFloatingToast>()->showToast("配置导入成功");
class NVFloatingToast : public View {
public:
    static constexpr int kDefaultSeconds = 3;

    NVFloatingToast();

    /// Showing another text changes the text, but does not keep the toast for longer.
    void showToast(std::string text, int seconds = kDefaultSeconds);

private:
    Label* lableMsg_;
};

}  // namespace nv
