#include "ui/tutorial/editor_tutorial.h"

#include <string>

#include "net/stats/usage_reports.h"
#include "ui/tutorial/first_run.h"
#include "ui/tutorial/steps.h"

namespace nv {

void EditorTutorial::start(std::optional<Progress> resumed) {
    if (resumed) {
        progress_.isFirstDownload = resumed->isFirstDownload;
        show(resumed->step);
    } else if (isTutorialPending()) {
        progress_.isFirstDownload = true;
        createNoviceGuidanceView();
    }
}

void EditorTutorial::preparePicturesAhead(ControllerKind kind) {
    // Laid out away from the screen, where it is built and dropped again: the frames of its pictures are what counts.
    std::make_shared<NVNoviceGuidanceFirstKeyView>(landscapeBounds().center(), kind)->preparePicturesAhead();
}

void EditorTutorial::onBtnTopTipsHelp() {
    createNoviceGuidanceView();
    postGuideEvent("guidetotal");
}

void EditorTutorial::createNoviceGuidanceView() {
    if (!isTutorialFlagStored()) {
        postGuideEvent("menuguidetotal");
    }
    show(Step::MoveKey);
}

/// The tutorial stays pending: the end view, which follows the apply, dismisses it.
void EditorTutorial::showSixthView() {
    show(Step::None);
    if (progress_.isFirstDownload) {
        postGuideEvent("finish");
    }
    editor_.onBtnApply();
}

void EditorTutorial::touchSkip() {
    if (progress_.isFirstDownload) {
        postGuideEvent("skip" + std::to_string(static_cast<int>(progress_.step)));
    }
    dismissTutorial();
    show(Step::None);
    // Another finger may still hold the demo key, and will never drop it.
    editor_.endDemoDrag();
}

void EditorTutorial::show(Step step) {
    dismiss(stepView_);
    editor_.closeDemoProperties();
    progress_.step = step;
    stepView_ = addStepView(step);
    if (stepView_) {
        stepView_->setDelegate(this);
    }
}

NVNoviceGuidanceView* EditorTutorial::addStepView(Step step) {
    switch (step) {
        case Step::MoveKey:
            return view_.add<NVNoviceGuidanceFirstKeyView>(tutorialAnchor(editor_.demoKeyCenter()), kind_);
        case Step::TapKey:
            return view_.add<NVNoviceGuidanceSecondKeyView>(kind_);
        case Step::Properties:
            editor_.openDemoProperties();
            return view_.add<NVNoviceGuidanceThirdKeyView>();
        case Step::Trash:
            return view_.add<NVNoviceGuidanceFourthKeyView>(editor_.trashCenter(), kind_);
        case Step::Apply:
            return view_.add<NVNoviceGuidanceFifthKeyView>(editor_.applyButtonFrame());
        case Step::None:
            break;
    }
    return nullptr;
}

}  // namespace nv
