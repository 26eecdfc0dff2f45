#pragma once

#include <optional>
#include <string>

#include "ui/forms/help_presenter.h"
#include "ui/forms/key_capture.h"
#include "ui/forms/toast_label.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/panel.h"

namespace nv {

/// Base of the full-screen editors and panels: the top bar with its title, "取消" and "完成", columns below it, and
/// the help dialog, key prompt and toast that come over them.
///
/// An editor loads its values and makes its first selection in its constructor, so no button ever acts on values
/// that are not loaded yet.
class EditorFrame : public OverlayPanel {
public:
    static constexpr double kTopBarHeight = 136;
    static constexpr double kListWidth = 391;

    /// A column that reaches the bottom of the screen, and without a width its right edge too.
    struct Pane {
        double left = 0;
        std::optional<double> width{};
        Color color = colors::kSurface;
        double top = kTopBarHeight;
    };

    static constexpr Pane typePane(double top = kTopBarHeight) {
        return {0, kListWidth, colors::kDeepSurface.withAlpha(0.95), top};
    }
    static constexpr Pane subTypePane(double top = kTopBarHeight) {
        return {kListWidth, kListWidth, Color::rgb(13, 13, 15, 0.95), top};
    }

    HelpPresenter& help() { return help_; }
    KeyCapture& keyCapture() { return keyCapture_; }
    void showToast(std::string text) { toast_->showToast(std::move(text)); }

protected:
    explicit EditorFrame(std::string title);

    virtual void onCancel() = 0;
    virtual void onConfirm() = 0;

    View& addPane(const Pane& pane);
    View& topBar() const { return *topBar_; }

    /// It is selected, which is what shows its title in the accent colour at rest.
    Button& confirmButton() const { return *topBarBtnComfirm_; }

private:
    void createTopViews(std::string title);
    Button* addBarButton(double left, std::string title, Action action);

    View* topBar_ = nullptr;
    Button* topBarBtnComfirm_ = nullptr;
    ToastLabel* toast_;
    HelpPresenter help_{*this};
    KeyCapture keyCapture_{*this};
};

}  // namespace nv
