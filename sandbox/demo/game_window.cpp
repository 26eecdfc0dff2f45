#include "game_window.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <algorithm>

namespace demo {
namespace {

constexpr int kMouseFinger = -1;
constexpr int kFrameMilliseconds = 16;
constexpr double kLongestStep = 0.05;
constexpr double kRestAfter = 8;
/// The shorter side, in pixels, of a window that shows texts and panels at their design size.
constexpr double kDesignSide = 750;
constexpr double kMargin = 24;
constexpr QSizeF kStatusSize{220, 74};
constexpr int kSmallestText = 9;

void setFont(QPainter& painter, double size, QFont::Weight weight) {
    QFont font = painter.font();
    font.setPixelSize(std::max(kSmallestText, qRound(size)));
    font.setWeight(weight);
    painter.setFont(font);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}

}  // namespace

void GameWindow::touchEvent(QTouchEvent* event) {
    if (event->type() == QEvent::TouchCancel) {
        controls_.releaseAll();
    }
    for (const QEventPoint& point : event->points()) {
        if (point.state() == QEventPoint::Pressed) {
            controls_.press(point.id(), point.position());
        }
        controls_.move(point.id(), point.position());
        if (point.state() == QEventPoint::Released) {
            controls_.release(point.id());
        }
    }
    event->accept();
    wake();
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        controls_.press(kMouseFinger, event->position());
        wake();
    }
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    controls_.move(kMouseFinger, event->position());
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        controls_.release(kMouseFinger);
    }
}

void GameWindow::resizeEvent(QResizeEvent*) {
    controls_.setWindowSize(size());
}

void GameWindow::timerEvent(QTimerEvent*) {
    const double seconds = std::min(kLongestStep, static_cast<double>(sinceFrame_.restart()) / 1000);
    controls_.advance(seconds);
    arena_.advance(seconds);
    idleTime_ = controls_.isTouched() ? 0 : idleTime_ + seconds;
    if (idleTime_ > kRestAfter) {
        frameTimer_.stop();
    }
    update();
}

void GameWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    arenaPainter_.paint(painter, size(), devicePixelRatio());
    const double unit = std::min(width(), height()) / kDesignSide;
    paintStatus(painter, unit);
    paintHelp(painter, unit);
    controls_.paint(painter);
}

void GameWindow::wake() {
    idleTime_ = 0;
    if (!frameTimer_.isActive()) {
        sinceFrame_.start();
        frameTimer_.start(kFrameMilliseconds, Qt::PreciseTimer, this);
    }
    update();
}

void GameWindow::paintStatus(QPainter& painter, double unit) const {
    const QRectF panel({width() - (kStatusSize.width() + kMargin) * unit, kMargin * unit}, kStatusSize * unit);
    fillRounded(painter, panel, 14 * unit, faded(kNight, 0.7));

    const QRectF line = panel.marginsRemoved(QMarginsF(18, 8, 18, 28) * unit);
    setFont(painter, 15 * unit, QFont::DemiBold);
    painter.setPen(kCyan);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, "SCORE");
    setFont(painter, 26 * unit, QFont::Bold);
    painter.setPen(kWhite);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(arena_.state().score));

    QRectF bar(line.left(), line.bottom() + 4 * unit, line.width(), 8 * unit);
    fillRounded(painter, bar, bar.height() / 2, faded(kWhite, 0.15));
    bar.setWidth(bar.width() * arena_.state().health);
    fillRounded(painter, bar, bar.height() / 2, kMint);
}

void GameWindow::paintHelp(QPainter& painter, double unit) const {
    if (helpText_.isEmpty()) {
        return;
    }
    const QMarginsF padding = QMarginsF(16, 12, 16, 12) * unit;
    const QRectF room = QRectF({}, size()) - QMarginsF(kMargin, kMargin, kStatusSize.width() + 2 * kMargin, 0) * unit;
    setFont(painter, 15 * unit, QFont::Normal);
    const QRectF text = QFontMetricsF(painter.font()).boundingRect(room - padding, Qt::TextWordWrap, helpText_);
    fillRounded(painter, text + padding, 14 * unit, faded(kNight, 0.85));
    painter.setPen(faded(kWhite, 0.8));
    painter.drawText(room - padding, Qt::TextWordWrap, helpText_);
}

}  // namespace demo
