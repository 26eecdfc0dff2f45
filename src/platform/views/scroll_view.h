#pragma once

#include "platform/views/view.h"

namespace nv::platform {

/// Clips its subviews and lets a finger drag them along each axis on which the content is larger than the frame.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const;
    /// Clamps the offset to the new content.
    void setContentSize(Size size);
    Point contentOffset() const;
    void setContentOffset(Point offset, bool animated = false);

    void setScrollEnabled(bool enabled);
    void setShowsScrollIndicator(bool shows);
};

}  // namespace nv::platform
