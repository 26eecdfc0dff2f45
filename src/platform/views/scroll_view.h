#pragma once

#include "platform/core/run_loop.h"
#include "platform/views/view.h"

namespace nv::platform {

/// Clips its subviews and lets a finger drag them along each axis on which the content is larger than the frame.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return contentSize_; }
    /// Clamps the offset to the new content.
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    void setContentOffset(Point offset, bool animated = false);

    void setScrollEnabled(bool enabled);
    void setShowsScrollIndicator(bool shows);

protected:
    void layoutSubviews() override;
    void drawOverSubviews(Canvas& canvas) const override;
    int drawnLayerCount() const override { return 1; }
    bool acceptsPanGesture(Point translation) const override;
    void handlePanGesture(const Pan& pan) override;
    bool absorbsTouchDown() override;
    bool wheelTurned(Point location, Point delta) override;

private:
    /// Measures how fast the content moves under the finger.
    struct Flick {
        double time = 0;
        Point offset;
        /// In points per second.
        Point velocity;

        void sample(Point newOffset);
        bool isUnderWay() const;
    };

    Point maximumOffset() const;
    Point clampedOffset(Point offset) const;
    void glideTo(Point offset, double duration);

    Size contentSize_;
    bool scrollEnabled_ = true;
    bool showsIndicator_ = true;
    Flick flick_;
    Timer glideTimer_;
    bool isCoasting_ = false;
};

}  // namespace nv::platform
