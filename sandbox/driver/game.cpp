#include "driver/game.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <utility>

#include "common/failure.h"
#include "platform/application/attachment.h"
#include "platform/views/rendering.h"

namespace nv::sandbox {
namespace {

constexpr std::chrono::milliseconds kPaintInterval{500};

/// Qt's off-screen grab crops a window of high density, so a raster window is asked for its own pixels.
QImage pictureOf(QWindow& window) {
    struct Redirection : QPaintDevice {
        using QPaintDevice::redirected;
    };
    if (const QPaintDevice* raster = qobject_cast<QRasterWindow*>(&window)) {
        QPoint offset;
        const QPaintDevice* pixels = (raster->*&Redirection::redirected)(&offset);
        if (pixels && pixels->devType() == QInternal::Image) {
            return static_cast<const QImage*>(pixels)->copy();
        }
    }
    return window.screen()->grabWindow(window.winId(), 0, 0, window.width(), window.height()).toImage();
}

}  // namespace

QWindow& gameWindow() {
    QWindow* window = platform::Attachment::mainWindow();
    if (!window) {
        throw failed("the game has closed its window");
    }
    return *window;
}

void saveScreenshot(const platform::Path& file) {
    QWindow& window = gameWindow();
    const QRect whole(QPoint(), window.size());
    QImage picture(window.size() * window.devicePixelRatio(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(window.devicePixelRatio());
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.drawImage(whole, pictureOf(window));
        platform::paintWindows(painter, whole);
    }
    platform::createDirectories(file.parent_path());
    if (!picture.save(QString::fromStdString(file), "PNG")) {
        throw failed("cannot write " + file.string());
    }
}

PaintThrottle::PaintThrottle() {
    QCoreApplication::instance()->installEventFilter(this);
    startTimer(kPaintInterval);
}

void PaintThrottle::flush() {
    flushing_ = true;
    for (const QPointer<QObject>& receiver : std::exchange(waiting_, {})) {
        if (receiver) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(receiver, &request);
        }
    }
    flushing_ = false;
}

bool PaintThrottle::eventFilter(QObject* receiver, QEvent* event) {
    if (flushing_ || event->type() != QEvent::UpdateRequest) {
        return false;
    }
    if (std::ranges::find(waiting_, receiver, &QPointer<QObject>::data) == waiting_.end()) {
        waiting_.emplace_back(receiver);
    }
    return true;
}

}  // namespace nv::sandbox
