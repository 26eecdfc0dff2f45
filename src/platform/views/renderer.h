#pragma once

#include <QRegion>
#include <QTransform>

#include "platform/views/animation.h"
#include "platform/views/view.h"

class QPainter;

namespace nv::platform {

/// Paints view hierarchies, and works out what a change leaves to be painted. Internal to the platform layer.
class Renderer {
public:
    /// Where a view's superview lies on the surface.
    struct Placement {
        QTransform toPixels;
        /// Pixels per point when nothing animates.
        double restingScale = 1;
    };

    /// The painter's coordinates and the dirty region are the surface's pixels.
    Renderer(QPainter& painter, QRegion dirty) : painter_(painter), dirty_(std::move(dirty)) {}

    void listPictures(const View& view, const Placement& parent, PictureBatch& batch) const;
    /// Hidden ones too, at the pixels per point of the superview's coordinates.
    static void listEveryPicture(const View& view, double scale, PictureBatch& batch);
    void paint(const View& view, const Placement& parent, double opacity = 1);

    /// Report what the view draws itself, or with all its subviews, as damage.
    static void invalidateContent(const View& view);
    static void invalidateSubtree(const View& view);

private:
    /// Nothing for a view of which, with its subviews, nothing is to be painted.
    std::optional<Placement> place(const View& view, const Placement& parent) const;
    void paintAsGroup(const View& view, const Placement& placement, double opacity);
    void paintDirectly(const View& view, const Placement& placement, double opacity);
    void paintLayers(const View& view, const Placement& placement, double opacity);
    /// The topmost subview that hides the view and the subviews before it.
    std::optional<std::size_t> opaqueCover(const View& view, const Placement& placement) const;
    bool isDirty(const Rect& rect, const Placement& placement) const;
    bool clipsRoundCorners(const View& view, const Placement& placement) const;

    /// Whether no two things in the subtree are drawn, so that each can take the view's alpha by itself.
    static bool drawsOneLayer(const View& view);
    /// What the subtree may touch, in the view's own coordinates.
    static QRectF extentOf(const View& view);
    static void report(const View& view, QRectF damage);

    QPainter& painter_;
    QRegion dirty_;
};

}  // namespace nv::platform
