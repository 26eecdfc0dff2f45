#pragma once

#include <string_view>

#include "ui/widgets/panel.h"

namespace nv {

/// The two answers that the view can pass on.
inline constexpr std::string_view kHelpfulAnswer = "有用";
inline constexpr std::string_view kUnhelpfulAnswer = "没用";

class NVNoviceGuidanceSixthKeyViewDelegate : public virtual Tracked {
public:
    /// The player has answered, with one of the two answers above. The delegate removes the view.
    virtual void endNoviceGuidanceView(std::string_view answer) = 0;
};

/// The tutorial's last screen, in the middle of the game: it asks whether the tutorial helped, and takes every touch
/// until it has its answer.
class NVNoviceGuidanceSixthKeyView final : public OverlayPanel,
                                           public Delegating<NVNoviceGuidanceSixthKeyViewDelegate> {
public:
    explicit NVNoviceGuidanceSixthKeyView(Point center);

private:
    void addAnswer(Rect frame, std::string_view picture, std::string_view answer);
};

}  // namespace nv
