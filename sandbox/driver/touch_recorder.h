#pragma once

#include <QObject>
#include <map>

#include "driver/event_log.h"

class QTouchEvent;

namespace nv::sandbox {

/// Logs the touches that reach a window. As that window's event filter it sees none that the library holds back.
class TouchRecorder : public QObject {
public:
    explicit TouchRecorder(EventLog& log) : log_(log) {}

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void record(const QTouchEvent& event);

    EventLog& log_;
    /// Where each touch that is down was last logged.
    std::map<int, platform::Point> locations_;
};

}  // namespace nv::sandbox
