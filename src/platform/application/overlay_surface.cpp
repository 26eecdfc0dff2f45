#include "platform/application/overlay_surface.h"

#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/views/rendering.h"

namespace nv::platform {
namespace {

constexpr int kAlphaBits = 8;

/// A shaped window shows the pixels that are nearly opaque or light enough to be seen on black. That leaves out the
/// veils that dim the game, which would hide it.
constexpr int kShapeMinimumAlpha = 200;
constexpr int kShapeMinimumLight = 64;

bool lacksCompositor(QScreen* screen) {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QGuiApplication::platformNativeInterface()->nativeResourceForScreen("compositingenabled", screen);
}

/// Wayland lets no program place a window, but it blends a child window over its parent.
bool mustBeChildWindow() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

/// To Qt an empty mask means none at all, so a mask that takes in nothing is a point outside the window.
QRegion nowhere() {
    return {-1, -1, 1, 1};
}

/// The mask of a window that is not cut to a shape. On X11 Qt keeps a window that is transparent for input out of
/// the pointer's way whatever its mask. On Wayland Qt leaves that to the mask, which is the surface's input region,
/// and no mask takes in the whole surface: it would catch every click that the game is meant to get.
QRegion unshapedMask() {
    return mustBeChildWindow() ? nowhere() : QRegion();
}

bool belongsToShape(QRgb pixel) {
    return qAlpha(pixel) >= kShapeMinimumAlpha ||
           std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= kShapeMinimumLight;
}

/// The area is in points, and so is the result.
QRegion shapeOf(const QImage& pixels, const QRect& area) {
    const double density = pixels.devicePixelRatio();
    const auto toPixel = [density](int point, int limit) {
        return std::min(static_cast<int>((point + 0.5) * density), limit - 1);
    };
    std::vector<QRect> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(toPixel(y, pixels.height())));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!belongsToShape(line[toPixel(x, pixels.width())])) {
                continue;
            }
            if (!runs.empty() && runs.back().top() == y && runs.back().right() == x - 1) {
                runs.back().setRight(x);
            } else {
                runs.emplace_back(x, y, 1, 1);
            }
        }
    }
    QRegion shape;
    shape.setRects(runs.data(), static_cast<int>(runs.size()));
    return shape;
}

/// What Qt makes for the first paint of the process and keeps, such as the empty pen that each new raster engine takes.
/// exit() destroys the newest of what it keeps first: in a program that links the platform layer, what our first paint
/// made before its end registers our stop would go at once, before that stop, if exit() began meanwhile on another
/// thread, while the paint goes on with it. Made here, before we paint at all, it goes only once exit() has stopped us
/// painting.
void makeWhatPaintsKeep() {
    static bool isMade = false;
    if (std::exchange(isMade, true)) {
        return;
    }
    prepareForLeaving([] {
        QImage layer(2, 2, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QImage surface(2, 2, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&surface);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setClipRect(0, 0, 1, 1);
        painter.fillRect(0, 0, 2, 2, Qt::black);
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, layer);
    });
}

}  // namespace

OverlaySurface::OverlaySurface(QWindow& game) : QWindow(game.screen()), game_(&game), store_(this) {
    countAsOurs(*this);
    makeWhatPaintsKeep();
    QSurfaceFormat translucent;
    translucent.setAlphaBufferSize(kAlphaBits);
    setFormat(translucent);
    setTitle(QStringLiteral("NVKeymappingHelper"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
    if (mustBeChildWindow()) {
        setParent(&game);
        QObject::setParent(nullptr);  // The attachment stays our owner.
    } else {
        // This also keeps us from counting as an open window when the game closes its last one.
        setTransientParent(&game);
        stacking_ = X11Stacking::create(*this, game, [this] { runTurn([this] { follow(); }); });
        if (stacking_) {
            // A window manager would frame us, list us and offer us the focus; a frame would catch the clicks that
            // the game is meant to get.
            setFlag(Qt::BypassWindowManagerHint);
        }
    }
    setDamageHandler([this](Rect damage) { invalidate(damage); });
}

OverlaySurface::~OverlaySurface() {
    setDamageHandler({});
    countAsOurs(*this, false);
}

void OverlaySurface::follow() {
    const bool shown = game_ && game_->isVisible() && !game_->windowStates().testFlag(Qt::WindowMinimized) &&
                       (!stacking_ || stacking_->isGameShown());
    if (shown) {
        const QRect place(isTopLevel() ? game_->mapToGlobal(QPoint()) : QPoint(), game_->size());
        if (place != geometry()) {
            setGeometry(place);
        }
    }
    if (shown && !isVisible()) {
        prepareToShow();
    } else if (shown && followCompositor()) {
        invalidate({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    }
    setVisible(shown);
}

void OverlaySurface::prepareToShow() {
    if (stacking_) {
        create();
        stacking_->restack();
    }
    isShaped_ = lacksCompositor(screen());
    if (isShaped_) {
        updateShape({}, {});
    } else {
        setMask(unshapedMask());
    }
}

bool OverlaySurface::followCompositor() {
    // A compositor may come and go while the game runs.
    const bool shaped = lacksCompositor(screen());
    if (shaped == isShaped_) {
        return false;
    }
    isShaped_ = shaped;
    if (!shaped) {
        setMask(unshapedMask());
    }
    return true;
}

bool OverlaySurface::event(QEvent* event) {
    // The game's main thread may go on while another thread's exit() destroys what Qt keeps, and what Qt does with a
    // window's events, such as telling the accessibility tools, uses it too.
    bool isHandled = false;
    unlessExiting([&] {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Resize) {
            invalidate({0, 0, static_cast<double>(width()), static_cast<double>(height())});
        } else if (event->type() == QEvent::UpdateRequest) {
            runTurn([this] { paint(); });
        } else if (event->type() == QEvent::FocusIn && game_ && !stacking_) {
            game_->requestActivate();  // Not every window system heeds our refusal of the focus.
        }
        isHandled = QWindow::event(event);
    });
    return isHandled;
}

void OverlaySurface::invalidate(Rect damage) {
    addDamage(dirty_, damage);
    if (isExposed()) {
        requestUpdate();
    }
}

void OverlaySurface::paint() {
    if (!isExposed()) {
        return;
    }
    const QRect whole(QPoint(), size());
    if (followCompositor()) {
        dirty_ = whole;
    }
    if (store_.size() != size()) {
        store_.resize(size());
        dirty_ = whole;
    }
    const QRegion region = std::exchange(dirty_, {}) & whole;
    if (region.isEmpty()) {
        return;
    }
    store_.beginPaint(region);  // Clears it, as the window has an alpha channel.
    {
        QPainter painter(store_.paintDevice());
        paintWindows(painter, region);
    }
    if (isShaped_ && store_.paintDevice()->devType() == QInternal::Image) {
        updateShape(*static_cast<const QImage*>(store_.paintDevice()), region);
    }
    store_.endPaint();
    store_.flush(region);
    // exit() then destroys what Qt has made for the paint only once it has stopped us painting. The overlay that takes
    // over when the game shows another main window paints with the same, so a game that does that often never fills
    // exit()'s table.
    static bool hasAnyPainted = false;
    if (!std::exchange(hasAnyPainted, true)) {
        prepareForLeaving();
    }
}

void OverlaySurface::updateShape(const QImage& pixels, const QRegion& painted) {
    shape_ -= painted;
    for (const QRect& area : painted) {
        shape_ += shapeOf(pixels, area);
    }
    if (const QRegion wanted = shape_.isEmpty() ? nowhere() : shape_; wanted != mask()) {
        setMask(wanted);
    }
}

}  // namespace nv::platform
