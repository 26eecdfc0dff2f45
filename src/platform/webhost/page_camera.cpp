#include "platform/webhost/page_camera.h"

#include <QApplication>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace nv::platform {
namespace {

constexpr std::chrono::milliseconds kShutterDelay{8};

}  // namespace

QWidgetList windowsOf(QWidget& page) {
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.removeIf([&](const QWidget* window) {
        return window == &page || !window->isVisible() || window->windowType() == Qt::ToolTip;
    });
    windows.prepend(&page);
    return windows;
}

PageCamera::PageCamera(QWidget& page, PageChannel& channel, int pixels) : page_(page), channel_(channel) {
    pixels_.open(pixels, QFile::ReadWrite | QFile::Unbuffered);
    shutter_.setSingleShot(true);
    shutter_.setInterval(kShutterDelay);
    connect(&shutter_, &QTimer::timeout, this, &PageCamera::shoot);
    QApplication::instance()->installEventFilter(this);
}

void PageCamera::viewDidTakePicture() {
    isViewReading_ = false;
    schedule();
}

bool PageCamera::flush() {
    shoot();
    return !isStale_;
}

bool PageCamera::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!isComposing_ && (type == QEvent::Paint || type == QEvent::Show || type == QEvent::Hide)) {
        isStale_ = true;
        schedule();
    }
    return false;
}

void PageCamera::schedule() {
    if (isStale_ && !shutter_.isActive()) {
        shutter_.start();
    }
}

QImage PageCamera::compose() {
    const QScopedValueRollback composing(isComposing_, true);
    QImage picture = page_.grab().toImage().convertToFormat(kPagePixelFormat);
    for (QWidget* window : windowsOf(page_).sliced(1)) {
        QPainter painter(&picture);
        if (window->isModal()) {
            constexpr QColor kShade{0, 0, 0, 96};
            painter.fillRect(page_.rect(), kShade);
        }
        painter.drawPixmap(page_.mapFromGlobal(window->geometry().topLeft()), window->grab());
    }
    return picture;
}

void PageCamera::shoot() {
    if (!isStale_ || isViewReading_) {
        return;
    }
    isStale_ = false;
    const QImage picture = compose();
    const qsizetype rowSize = picture.bytesPerLine();
    const auto isUnchanged = [&](int row) {
        return shown_.size() == picture.size() &&
               std::memcmp(shown_.constScanLine(row), picture.constScanLine(row), rowSize) == 0;
    };
    int first = 0;
    int end = picture.height();
    while (first < end && isUnchanged(first)) {
        ++first;
    }
    while (first < end && isUnchanged(end - 1)) {
        --end;
    }
    if (first < end && pixels_.seek(first * rowSize)) {
        pixels_.write(reinterpret_cast<const char*>(picture.constScanLine(first)), (end - first) * rowSize);
        shown_ = picture;
        isViewReading_ = true;
        channel_.send(PageMessageType::Picture, {picture.size(), first, end - first});
    }
}

}  // namespace nv::platform
