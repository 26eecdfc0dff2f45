#include "platform/views/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/views/canvas.h"
#include "platform/views/picture_batch.h"
#include "platform/views/rendering.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

constexpr QPainter::RenderHints kRenderHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

/// How far aligning with the pixels may move an edge.
constexpr double kAlignmentMargin = 1;

/// Beyond this, one rectangle around the damage is cheaper than keeping its pieces apart.
constexpr int kMaximumDirtyRectangles = 128;

std::function<void(Rect)>& damageHandler() {
    static auto& handler = *new std::function<void(Rect)>;
    return handler;
}

/// From the view's coordinates to its superview's. While its size animates, the view is stretched to it.
QTransform transformOf(const View& view, const Pose& pose) {
    const Rect bounds = view.bounds();
    const Size stretch =
        bounds.isEmpty() ? Size{1, 1} : Size{pose.frame.width / bounds.width, pose.frame.height / bounds.height};
    QTransform transform = QTransform::fromTranslate(pose.frame.center().x, pose.frame.center().y);
    transform.rotate(pose.rotation);
    transform.scale(pose.scale * stretch.width, pose.scale * stretch.height);
    return transform.translate(-bounds.center().x, -bounds.center().y);
}

/// The whole units that drawing into the rectangle may touch, within the limit.
QRect touchedWithin(const QRectF& rect, const QRectF& limit) {
    const Rect touched = fromQt(rect).inset(-kAlignmentMargin, -kAlignmentMargin).intersection(fromQt(limit));
    return rect.isEmpty() || touched.isEmpty() ? QRect() : toQt(touched).toAlignedRect();
}

Outline outlineOf(const View& view) {
    return {view.bounds(), view.cornerRadius(), view.roundedCorners()};
}

bool isDrawn(const std::shared_ptr<View>& view) {
    return !view->isHidden();
}

/// Large damage is painted a band at a time. A band and the layers of its fading views stay in the processor's cache,
/// and it has too few rows for Qt to make us wait for the game's thread pool.
std::vector<QRect> bandsOf(const QRegion& dirty) {
    constexpr int kBandHeight = 90;
    constexpr qint64 kLeastBandedPixels = 200'000;
    qint64 pixels = 0;
    for (const QRect& area : dirty) {
        pixels += qint64{area.width()} * area.height();
    }
    const QRect whole = dirty.boundingRect();
    const int height = pixels < kLeastBandedPixels ? whole.height() : kBandHeight;
    std::vector<QRect> bands;
    for (int top = whole.top(); top <= whole.bottom(); top += height) {
        bands.push_back(whole & QRect(whole.left(), top, whole.width(), height));
    }
    return bands;
}

}  // namespace

void paintWindows(QPainter& painter, const QRegion& region) {
    painter.save();
    painter.setClipRegion(region, Qt::IntersectClip);
    painter.setRenderHints(kRenderHints);
    const QTransform toPixels = painter.deviceTransform();
    painter.setWorldTransform(toPixels.inverted(), true);
    const QRegion dirty = toPixels.map(region);
    const Renderer::Placement screen{toPixels, toPixels.m11()};
    PictureBatch pictures;
    for (const Window* window : Window::all()) {
        Renderer(painter, dirty).listPictures(*window, screen, pictures);
    }
    pictures.prepare();
    for (const QRect& band : bandsOf(dirty)) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        Renderer renderer(painter, dirty & band);
        for (const Window* window : Window::all()) {
            renderer.paint(*window, screen);
        }
        painter.restore();
    }
    painter.restore();
}

void setDamageHandler(std::function<void(Rect)> handler) {
    damageHandler() = std::move(handler);
}

void addDamage(QRegion& dirty, Rect damage) {
    dirty += toQt(damage).toAlignedRect();
    if (dirty.rectCount() > kMaximumDirtyRectangles) {
        dirty = dirty.boundingRect();
    }
}

std::optional<Renderer::Placement> Renderer::place(const View& view, const Placement& parent) const {
    const Pose pose = Animator::poseOf(view);
    if (view.hidden_ || pose.alpha < View::kLeastVisibleAlpha) {
        return std::nullopt;
    }
    // A view that is shrinking away keeps the pictures and glyphs that it had.
    const double restingScale = view.scale_ > 0 ? view.scale_ : 1;
    const Placement placement{transformOf(view, pose) * parent.toPixels, parent.restingScale * restingScale};
    return !view.clips_ || isDirty(view.bounds(), placement) ? std::optional(placement) : std::nullopt;
}

void Renderer::listPictures(const View& view, const Placement& parent, PictureBatch& batch) const {
    const std::optional<Placement> placement = place(view, parent);
    if (!placement) {
        return;
    }
    if (isDirty(view.bounds(), *placement)) {
        batch.setScale(placement->restingScale);
        view.listPictures(batch);
    }
    for (const std::shared_ptr<View>& subview : view.subviews_) {
        listPictures(*subview, *placement, batch);
    }
}

void Renderer::listEveryPicture(const View& view, double scale, PictureBatch& batch) {
    scale *= view.scale_ > 0 ? view.scale_ : 1;
    batch.setScale(scale);
    view.listPictures(batch);
    for (const std::shared_ptr<View>& subview : view.subviews_) {
        listEveryPicture(*subview, scale, batch);
    }
}

void Renderer::paint(const View& view, const Placement& parent, double opacity) {
    const std::optional<Placement> placement = place(view, parent);
    if (!placement) {
        return;
    }
    opacity *= Animator::poseOf(view).alpha;
    if ((opacity < 1 && !drawsOneLayer(view)) || clipsRoundCorners(view, *placement)) {
        paintAsGroup(view, *placement, opacity);
    } else {
        paintDirectly(view, *placement, opacity);
    }
}

void Renderer::paintAsGroup(const View& view, const Placement& placement, double opacity) {
    QRect area = touchedWithin(placement.toPixels.mapRect(extentOf(view)), dirty_.boundingRect());
    if (area.isEmpty() || !dirty_.intersects(area)) {
        return;
    }
    // A dialog's veil is one layer wherever the dialog is not: there it is painted directly, and only the rest needs a
    // layer of its own.
    if (view.drawnLayerCount() == 0 && view.borderWidth_ <= 0 && !clipsRoundCorners(view, placement)) {
        QRectF subviews;
        for (const std::shared_ptr<View>& subview : view.subviews_) {
            if (isDrawn(subview)) {
                subviews |= transformOf(*subview, Animator::poseOf(*subview)).mapRect(extentOf(*subview));
            }
        }
        const QRect inner = touchedWithin(placement.toPixels.mapRect(subviews), area);
        if (const QRegion outside = dirty_ & QRegion(area).subtracted(inner); !outside.isEmpty()) {
            painter_.save();
            painter_.setClipRegion(outside, Qt::IntersectClip);
            Renderer(painter_, outside).paintDirectly(view, placement, opacity);
            painter_.restore();
        }
        area = inner;
        if (area.isEmpty() || !dirty_.intersects(area)) {
            return;
        }
    }
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHints(kRenderHints);
        painter.translate(-area.topLeft());
        Renderer(painter, dirty_ & area).paintDirectly(view, placement, 1);
        if (clipsRoundCorners(view, placement)) {
            Canvas(painter, placement.toPixels, placement.restingScale).eraseCorners(outlineOf(view));
        }
    }
    painter_.setOpacity(opacity);
    painter_.drawImage(area.topLeft(), layer);
}

void Renderer::paintDirectly(const View& view, const Placement& placement, double opacity) {
    if (!view.clips_) {
        paintLayers(view, placement, opacity);
        return;
    }
    Canvas clipper(painter_, placement.toPixels, placement.restingScale);
    clipper.clip(outlineOf(view));
    const QRect visible = touchedWithin(placement.toPixels.mapRect(toQt(view.bounds())), dirty_.boundingRect());
    Renderer(painter_, dirty_ & visible).paintLayers(view, placement, opacity);
}

void Renderer::paintLayers(const View& view, const Placement& placement, double opacity) {
    const std::optional<std::size_t> cover = opacity < 1 ? std::nullopt : opaqueCover(view, placement);
    const bool drawsItself = isDirty(view.drawnRect(), placement);
    if (drawsItself && !cover) {
        painter_.setOpacity(opacity);
        Canvas canvas(painter_, placement.toPixels, placement.restingScale);
        canvas.fill(outlineOf(view), view.backgroundColor_);
        view.draw(canvas);
    }
    for (std::size_t index = cover.value_or(0); index < view.subviews_.size(); ++index) {
        paint(*view.subviews_[index], placement, opacity);
    }
    if (drawsItself) {
        painter_.setOpacity(opacity);
        Canvas canvas(painter_, placement.toPixels, placement.restingScale);
        view.drawOverSubviews(canvas);
        canvas.stroke(outlineOf(view), view.borderWidth_, view.borderColor_);
    }
}

/// A panel that is opaque over all the damage hides the view beneath it and the subviews below it, which a dialog on it
/// would otherwise have repainted on every frame of its fading in.
std::optional<std::size_t> Renderer::opaqueCover(const View& view, const Placement& placement) const {
    const QRectF damage = dirty_.boundingRect();
    for (std::size_t index = view.subviews_.size(); index-- > 0;) {
        const View& subview = *view.subviews_[index];
        const Pose pose = Animator::poseOf(subview);
        if (subview.hidden_ || pose.alpha < 1 || subview.backgroundColor_.alpha < 1 || subview.cornerRadius_ > 0) {
            continue;
        }
        const QTransform toPixels = transformOf(subview, pose) * placement.toPixels;
        // The pixels that it covers whole, however it is aligned.
        const QRectF exact = toPixels.mapRect(toQt(subview.bounds()));
        const QRectF opaque(QPointF(std::ceil(exact.left()), std::ceil(exact.top())),
                            QPointF(std::floor(exact.right()), std::floor(exact.bottom())));
        if (!toPixels.isRotating() && opaque.contains(damage)) {
            return index;
        }
    }
    return std::nullopt;
}

bool Renderer::isDirty(const Rect& rect, const Placement& placement) const {
    const QRect touched = touchedWithin(placement.toPixels.mapRect(toQt(rect)), dirty_.boundingRect());
    return !rect.isEmpty() && !touched.isEmpty() && dirty_.intersects(touched);
}

bool Renderer::clipsRoundCorners(const View& view, const Placement& placement) const {
    if (!view.clips_ || view.cornerRadius_ <= 0 || (view.subviews_.empty() && view.drawnLayerCount() == 0)) {
        return false;
    }
    const Rect bounds = view.bounds();
    const double radius = std::min(view.cornerRadius_, bounds.size().shorterSide() / 2);
    for (const double x : {bounds.x, bounds.right() - radius}) {
        for (const double y : {bounds.y, bounds.bottom() - radius}) {
            if (isDirty({x, y, radius, radius}, placement)) {
                return true;
            }
        }
    }
    return false;
}

bool Renderer::drawsOneLayer(const View& view) {
    const int ownLayers = (view.backgroundColor_.alpha > 0) + (view.borderWidth_ > 0) + view.drawnLayerCount();
    return ownLayers + std::ranges::count_if(view.subviews_, isDrawn) <= 1;
}

QRectF Renderer::extentOf(const View& view) {
    if (view.clips_) {
        return toQt(view.bounds());
    }
    QRectF extent = toQt(view.drawnRect());
    for (const std::shared_ptr<View>& subview : view.subviews_) {
        if (isDrawn(subview)) {
            extent |= transformOf(*subview, Animator::poseOf(*subview)).mapRect(extentOf(*subview));
        }
    }
    return extent;
}

void Renderer::invalidateContent(const View& view) {
    if (damageHandler() && view.isShown()) {
        report(view, toQt(view.drawnRect()));
    }
}

void Renderer::invalidateSubtree(const View& view) {
    if (damageHandler() && view.isShown()) {
        report(view, extentOf(view));
    }
}

void Renderer::report(const View& view, QRectF damage) {
    for (const View* ancestor = &view; ancestor; ancestor = ancestor->superview_) {
        const Pose pose = Animator::poseOf(*ancestor);
        if (pose.alpha < View::kLeastVisibleAlpha) {
            return;
        }
        if (ancestor->clips_) {
            damage &= toQt(ancestor->bounds());
        }
        damage = transformOf(*ancestor, pose).mapRect(damage);
    }
    if (const QRect touched = touchedWithin(damage, toQt(Screen::bounds())); !touched.isEmpty()) {
        damageHandler()(fromQt(touched));
    }
}

}  // namespace nv::platform
