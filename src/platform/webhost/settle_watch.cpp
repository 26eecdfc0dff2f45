#include "platform/webhost/settle_watch.h"

#include <QApplication>
#include <QWebEngineScript>
#include <chrono>

namespace nv::platform {
namespace {

constexpr std::chrono::milliseconds kPollInterval{15};
constexpr std::chrono::seconds kLoadStartLimit{5};

/// Takes the round and the number of script requests. A request that fails leaves no entry, hence the upper limit.
constexpr auto kProbeScript = R"({
    const requests = %2;
    const answered = () => performance.getEntriesByType('resource')
        .filter(entry => ['fetch', 'xmlhttprequest'].includes(entry.initiatorType)).length;
    const key = '%1/' + requests;
    if (window.probe?.key !== key) {
        const probe = window.probe = {key, frames: 0, quietFrames: 0};
        const step = () => {
            probe.quietFrames += ++probe.frames > 120 || answered() >= requests;
            probe.isDone = probe.quietFrames > 5;
            probe.isDone || requestAnimationFrame(step);
        };
        step();
    }
    window.probe.isDone;
})";

}  // namespace

SettleWatch::SettleWatch(WebPage& page, std::function<bool(int)> report) : page_(page), report_(std::move(report)) {
    timer_.setInterval(kPollInterval);
    connect(&timer_, &QTimer::timeout, this, &SettleWatch::poll);
    connect(&page_, &WebPage::loadingChanged, this, [this] {
        loadExpected_ = {};
        ++round_;
    });
}

void SettleWatch::request(int number) {
    number_ = number;
    ++round_;
    timer_.start();
}

void SettleWatch::expectLoad() {
    loadExpected_.setRemainingTime(kLoadStartLimit);
}

void SettleWatch::poll() {
    // A page that shows a dialog runs no script until the player has answered.
    if (settledRound_ == round_ || QApplication::activeModalWidget()) {
        if (report_(number_)) {
            timer_.stop();
        }
    } else if (!page_.isLoading() && loadExpected_.hasExpired()) {
        page_.runJavaScript(QString(kProbeScript).arg(round_).arg(page_.scriptRequests()),
                            QWebEngineScript::ApplicationWorld, [this, round = round_](const QVariant& isDone) {
                                if (isDone.toBool()) {
                                    settledRound_ = round;
                                }
                            });
    }
}

}  // namespace nv::platform
