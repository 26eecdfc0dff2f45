#pragma once

#include <map>
#include <vector>

#include "platform/views/touch.h"
#include "ui/widgets/toolkit.h"

namespace nv {

/// Five coloured rings that follow touches, real or synthesized, while the track display is switched on.
class TouchMarkers {
public:
    explicit TouchMarkers(View& parent);

    /// A touch that begins while every marker is in use goes without one.
    void attach(const platform::Touch& touch);
    void updatePosition(const platform::Touch& touch);
    void detach(const platform::Touch& touch);

    void hideAllDebugTouchPoints();

private:
    View* getImageView();

    /// A hidden marker is free.
    std::vector<View*> imgPointList_;
    /// By touch id.
    std::map<int, View*> mappingDict_;
};

}  // namespace nv
