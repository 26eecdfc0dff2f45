#pragma once

#include <QFile>
#include <QTimer>
#include <QWidget>

#include "platform/web/page_channel.h"

namespace nv::platform {

/// The page's window and, above it, its open lists and dialogs; back to front.
QWidgetList windowsOf(QWidget& page);

/// Hands the view the rows that have changed whenever something was painted, one picture at a time.
class PageCamera : public QObject {
public:
    PageCamera(QWidget& page, PageChannel& channel, int pixels);

    void viewDidTakePicture();
    /// Whether the view has all that was painted before this call.
    bool flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    QImage compose();
    void shoot();

    QWidget& page_;
    PageChannel& channel_;
    QFile pixels_;
    QImage shown_;
    QTimer shutter_;
    bool isStale_ = false;
    bool isComposing_ = false;
    bool isViewReading_ = false;
};

}  // namespace nv::platform
