#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QRasterWindow>

#include "arena_painter.h"
#include "controls.h"

namespace demo {

/// The game's window. The world rests, and nothing is painted, once nobody has touched it for a few seconds.
class GameWindow : public QRasterWindow {
public:
    explicit GameWindow(QString helpText) : helpText_(std::move(helpText)) {}

protected:
    void touchEvent(QTouchEvent* event) override;
    /// The left button is one more finger.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void wake();
    void paintStatus(QPainter& painter, double unit) const;
    void paintHelp(QPainter& painter, double unit) const;

    QString helpText_;
    Arena arena_;
    ArenaPainter arenaPainter_{arena_.state()};
    Controls controls_{arena_};
    QBasicTimer frameTimer_;
    QElapsedTimer sinceFrame_;
    double idleTime_ = 0;
};

}  // namespace demo
