#pragma once

#include <optional>

#include "ui/tutorial/step_view.h"

namespace nv {

/// All that the tutorial needs of the editor. Its demonstrations change no icon and no record.
class TutoredEditor {
public:
    virtual ~TutoredEditor() = default;

    /// In the editor's coordinates.
    virtual Point demoKeyCenter() const = 0;
    virtual Point trashCenter() const = 0;
    virtual Rect applyButtonFrame() const = 0;

    /// Reacts as to a dragged key, and stops doing so.
    virtual void showDemoDrag() = 0;
    virtual void endDemoDrag() = 0;

    /// Opens a key's property editor, and closes it if it is open.
    virtual void openDemoProperties() = 0;
    virtual void closeDemoProperties() = 0;

    /// Closes the editor.
    virtual void onBtnApply() = 0;
};

/// Leads the player through the editor in five steps, and reports how far a new player gets.
class EditorTutorial final : public NVNoviceGuidanceDelegate {
public:
    /// The numbers go into the reports.
    enum class Step { None = 0, MoveKey = 1, TapKey = 2, Properties = 3, Trash = 4, Apply = 5 };

    struct Progress {
        Step step = Step::None;
        /// The editor opened while the tutorial was pending. Only then are skipping and finishing reported.
        bool isFirstDownload = false;
    };

    /// The steps are laid over `view`.
    EditorTutorial(View& view, TutoredEditor& editor, ControllerKind kind)
        : view_(view), editor_(editor), kind_(kind) {}

    /// For an editor that has just been built: goes on where the editor that it replaces had got to, or else starts
    /// the tutorial if that is pending.
    void start(std::optional<Progress> resumed);
    Progress progress() const { return progress_; }

    /// The player asks for the tutorial.
    void onBtnTopTipsHelp();

    /// Decodes the pictures of the first step in the background, so that a new player's first editor does not wait
    /// for the tutorial's largest ones.
    static void preparePicturesAhead(ControllerKind kind);

private:
    void showSecondView() override { show(Step::TapKey); }
    void showThirdView() override { show(Step::Properties); }
    void showFourthView() override { show(Step::Trash); }
    void showFifthView() override { show(Step::Apply); }
    void showSixthView() override;
    void touchSkip() override;
    void touchMove() override { editor_.showDemoDrag(); }
    void touchMoveEnd() override { editor_.endDemoDrag(); }

    void createNoviceGuidanceView();
    void show(Step step);
    NVNoviceGuidanceView* addStepView(Step step);

    View& view_;
    TutoredEditor& editor_;
    ControllerKind kind_;
    Progress progress_;
    Weak<NVNoviceGuidanceView> stepView_;
};

}  // namespace nv
