#pragma once

#include <functional>
#include <optional>

#include "platform/views/view.h"

namespace nv::platform {

/// A value on a track. It is clamped on every set and never snaps.
class Slider : public View {
public:
    explicit Slider(Rect frame = {}, float minimum = 0, float maximum = 1, float value = 0);

    /// Reports the player's drags, never a value set from code.
    void onChange(std::function<void(float value)> handler);

    float value() const { return value_; }
    void setValue(float value);
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    void setRange(float minimum, float maximum);

    /// The colour of the track left of the thumb.
    void setMinimumTrackColor(Color color);
    void setEnabled(bool enabled);

    /// Where the thumb is at a value, in the slider's own coordinates.
    Point thumbCenter(float value) const;

    bool pointInside(Point point) const override;

protected:
    void draw(Canvas& canvas) const override;
    Rect drawnRect() const override;
    int drawnLayerCount() const override { return 2; }
    bool isControl() const override { return true; }
    bool keepsDrag() const override { return grip_ && grip_->holdsThumb; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    /// The finger on the slider. One that lands beside the thumb takes it only by moving along the track.
    struct Grip {
        int touch;
        Point start;
        float startValue;
        bool holdsThumb;
    };

    double thumbDiameter() const;
    double thumbTravel() const;

    float minimum_ = 0;
    float maximum_ = 0;
    float value_ = 0;
    Color minimumTrackColor_ = Color::rgb(10, 132, 255);
    bool enabled_ = true;
    std::optional<Grip> grip_;
    std::function<void(float)> changeHandler_;
};

}  // namespace nv::platform
