#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "platform/core/files.h"

/// The hosted game, as a script sees it.
namespace nv::sandbox {

/// Throws Failure when the game has closed it.
QWindow& gameWindow();

/// Writes a picture of the game with the overlay on it. Throws Failure.
void saveScreenshot(const platform::Path& file);

/// Holds back the repainting of game and overlay to a few times in a real second, so that virtual time runs freely.
class PaintThrottle : public QObject {
public:
    PaintThrottle();

    /// Paints what is waiting.
    void flush();

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void timerEvent(QTimerEvent* /*event*/) override { flush(); }

    std::vector<QPointer<QObject>> waiting_;
    bool flushing_ = false;
};

}  // namespace nv::sandbox
