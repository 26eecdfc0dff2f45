#pragma once

#include <QEventPoint>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include "platform/web/page_protocol.h"

namespace nv::platform {

/// Plays the view's fingers, wheel and keys to the page as a touch screen and a keyboard would.
class PageInput {
public:
    explicit PageInput(QWidget& page);

    /// Ignores the messages that are no input.
    void play(const PageMessage& message);

private:
    void press(QPointF position);
    void lift(QPointF position, bool hasRested);
    void touch(QEventPoint::State state, QPointF position);
    void turnWheel(QPointF position, QPointF delta);
    QWindow* windowAt(QPointF position) const;

    QWidget& page_;
    QPointingDevice screen_;
    /// The window on which the finger came down.
    QPointer<QWindow> touched_;
    bool hasMoved_ = false;
};

}  // namespace nv::platform
