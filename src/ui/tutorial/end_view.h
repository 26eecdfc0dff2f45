#pragma once

#include <string_view>

#include "ui/widgets/panel.h"

namespace nv {

class NVNoviceGuidanceSixthKeyViewDelegate : public virtual Tracked {
public:
    /// The player has answered. The delegate removes the view.
    virtual void endNoviceGuidanceView(bool useful) = 0;
};

/// The tutorial's last screen, in the middle of the game: it asks whether the tutorial helped, and takes every touch
/// until it has its answer.
class NVNoviceGuidanceSixthKeyView final : public OverlayPanel,
                                           public Delegating<NVNoviceGuidanceSixthKeyViewDelegate> {
public:
    explicit NVNoviceGuidanceSixthKeyView(Point center);

private:
    void addAnswer(Rect frame, std::string_view picture, bool useful);
};

}  // namespace nv
