#pragma once

#include <functional>

#include "platform/views/view.h"

namespace nv::platform {

/// A value on a track. It is clamped on every set and never snaps.
class Slider : public View {
public:
    explicit Slider(Rect frame = {}, float minimum = 0, float maximum = 1, float value = 0);

    /// Reports the player's drags, never a value set from code.
    void onChange(std::function<void(float value)> handler);

    float value() const;
    void setValue(float value);
    float minimum() const;
    float maximum() const;
    void setRange(float minimum, float maximum);

    /// The colour of the track left of the thumb.
    void setMinimumTrackColor(Color color);
    void setEnabled(bool enabled);
};

}  // namespace nv::platform
