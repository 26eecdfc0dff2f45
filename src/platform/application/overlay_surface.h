#pragma once

#include <QBackingStore>
#include <QPointer>
#include <QRegion>
#include <QWindow>

#include "platform/core/geometry.h"

namespace nv::platform {

/// The see-through system window on which our windows are painted, over the game's. It takes neither input nor the
/// focus: both are routed from the game's own window. Internal to the platform layer.
class OverlaySurface : public QWindow {
public:
    explicit OverlaySurface(QWindow& game);
    ~OverlaySurface() override;

    /// Takes the game window's place, size and visibility.
    void follow();

private:
    bool event(QEvent* event) override;
    void prepareToShow();
    void invalidate(Rect damage);
    void paint();
    void updateShape(const QImage& pixels, const QRegion& painted);

    QPointer<QWindow> game_;
    QBackingStore store_;
    QRegion dirty_;
    bool isNewlyShown_ = false;
    /// Without a compositor nothing is translucent, and the window is cut to this shape instead.
    QRegion shape_;
    bool isShaped_ = false;
    bool hasPainted_ = false;
};

}  // namespace nv::platform
