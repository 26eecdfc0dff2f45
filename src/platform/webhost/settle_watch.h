#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

#include "platform/webhost/web_page.h"

namespace nv::platform {

/// Finds the moment at which the page has loaded, has the answers to its scripts' requests, and has drawn a few frames
/// since. A game on virtual time waits for it.
class SettleWatch : public QObject {
public:
    /// `report` gets the number of the latest request. It is called again later when it answers false.
    SettleWatch(WebPage& page, std::function<bool(int number)> report);

    void request(int number);
    /// Bridges the time between asking the page to navigate and its starting to.
    void expectLoad();

private:
    void poll();

    WebPage& page_;
    std::function<bool(int)> report_;
    QTimer timer_;
    int number_ = 0;
    /// Counts requests and loads, each of which starts the frame count again.
    int round_ = 0;
    int settledRound_ = -1;
    bool hasFailed_ = false;
    QDeadlineTimer loadExpected_;
};

}  // namespace nv::platform
