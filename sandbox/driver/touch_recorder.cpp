#include "driver/touch_recorder.h"

#include <QTouchEvent>
#include <utility>

namespace nv::sandbox {

bool TouchRecorder::eventFilter(QObject* /*receiver*/, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd) {
        record(*static_cast<QTouchEvent*>(event));
    } else if (type == QEvent::TouchCancel) {
        for (const auto& [id, location] : std::exchange(locations_, {})) {
            log_.touch(id, "ended", location);
        }
    }
    return false;
}

void TouchRecorder::record(const QTouchEvent& event) {
    for (const QEventPoint& point : event.points()) {
        const platform::Point location{point.position().x(), point.position().y()};
        const bool moved = std::exchange(locations_[point.id()], location) != location;
        if (point.state() == QEventPoint::Pressed) {
            log_.touch(point.id(), "began", location);
        } else if (point.state() == QEventPoint::Released) {
            log_.touch(point.id(), "ended", location);
            locations_.erase(point.id());
        } else if (moved) {
            log_.touch(point.id(), "moved", location);
        }
    }
}

}  // namespace nv::sandbox
