#pragma once

#include <string_view>

#include "config/controller_kind.h"
#include "ui/widgets/panel.h"

namespace nv {

/// Hears what the player does in the five steps. A step never removes itself.
class NVNoviceGuidanceDelegate : public virtual Tracked {
public:
    /// Each is sent by the step before it, once its task is done.
    virtual void showSecondView() = 0;
    virtual void showThirdView() = 0;
    virtual void showFourthView() = 0;
    virtual void showFifthView() = 0;
    virtual void showSixthView() = 0;

    virtual void touchSkip() = 0;

    /// The demo key has moved, or has been let go.
    virtual void touchMove() = 0;
    virtual void touchMoveEnd() = 0;
};

/// Base of the tutorial's steps: a veil over the whole editor that takes every touch, and what the steps put on it.
class NVNoviceGuidanceView : public OverlayPanel, public Delegating<NVNoviceGuidanceDelegate> {
protected:
    using Operation = void (NVNoviceGuidanceDelegate::*)();

    /// In tutorial units.
    static constexpr Size kHaloSize{400, 400};
    static constexpr Size kEnlargedKeySize{111, 111};
    static constexpr const char* kHaloPicture = "novice_guidabce_circle_backImg";
    static constexpr const char* kTappingHandPicture = "novice_guidabce_hand2_backImg";

    NVNoviceGuidanceView();

    /// Holds the step's pictures, which are as translucent as it is.
    View& veil() { return *veil_; }
    /// Blots out the editor beneath the veil, where it would show through and muddle a text or a picture.
    void addBacking(Rect frame, double cornerRadius);

    /// The left mouse button for a keyboard and mouse, else button A.
    static const char* demoKeyPicture(ControllerKind kind);
    /// Where the demo key lies once the first step has moved it.
    Point movedKeyCenter() const;

    /// The two places of the button that leaves the tutorial.
    Rect topCorner() const;
    Rect bottomCorner() const;

    /// A picture whose tap sends the operation to the delegate.
    void addTapTarget(Rect frame, std::string_view picture, Operation operation);
    void addCornerButton(Rect frame, std::string_view picture, Operation operation);
    void addSkip(Rect frame);

    /// White text, with the first occurrence of the key words in the accent colour.
    void addPrompt(Rect frame, std::string_view text, std::string_view keyWords);

    const Scale u_ = Scale::tutorial();

private:
    View* veil_;
};

}  // namespace nv
