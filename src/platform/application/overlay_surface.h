#pragma once

#include <QBackingStore>
#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <memory>

#include "platform/application/x11_stacking.h"
#include "platform/core/geometry.h"

namespace nv::platform {

/// The see-through system window on which our windows are painted, over the game's. It takes neither input nor the
/// focus: both are routed from the game's own window. No window manager handles it. Internal to the platform layer.
class OverlaySurface : public QWindow {
public:
    explicit OverlaySurface(QWindow& game);
    ~OverlaySurface() override;

    /// Takes the game window's place, size and visibility.
    void follow();

private:
    bool event(QEvent* event) override;
    void prepareToShow();
    /// Whether the window has just lost or got its compositor, which changes how it must be drawn.
    bool followCompositor();
    void invalidate(Rect damage);
    void paint();
    void updateShape(const QImage& pixels, const QRegion& painted);

    QPointer<QWindow> game_;
    QBackingStore store_;
    QRegion dirty_;
    std::unique_ptr<X11Stacking> stacking_;
    /// Without a compositor nothing is translucent, and the window is cut to this shape instead.
    QRegion shape_;
    bool isShaped_ = false;
};

}  // namespace nv::platform
