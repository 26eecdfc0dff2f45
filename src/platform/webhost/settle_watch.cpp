#include "platform/webhost/settle_watch.h"

#include <QApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <chrono>

namespace nv::platform {
namespace {

constexpr std::chrono::milliseconds kPollInterval{15};
constexpr std::chrono::seconds kLoadStartLimit{5};

/// Takes the round and the number of script requests. An empty page is never painted and a request that fails leaves
/// no entry, so the wait for those has a limit, which is spent only once.
constexpr auto kProbeScript = R"({
    const requests = %2;
    const isReady = () => performance.getEntriesByType('paint').length > 0 && performance.getEntriesByType('resource')
        .filter(entry => ['fetch', 'xmlhttprequest'].includes(entry.initiatorType)).length >= requests;
    const key = '%1/' + requests;
    if (window.probe?.key !== key) {
        const probe = window.probe = {key, frames: 0, quietFrames: 0};
        const step = () => {
            if (++probe.frames > 90) {
                window.givenUpAt = requests;
            }
            probe.quietFrames += window.givenUpAt === requests || isReady();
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
    connect(&page_, &WebPage::loadingChanged, this, [this](const QWebEngineLoadingInfo& load) {
        hasFailed_ = load.status() == QWebEngineLoadingInfo::LoadFailedStatus;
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
    const bool isLoading = page_.isLoading() || !loadExpected_.hasExpired();
    // No script runs after a failed load, nor while a dialog waits for the player.
    if (settledRound_ == round_ || (hasFailed_ && !isLoading) || QApplication::activeModalWidget()) {
        if (report_(number_)) {
            timer_.stop();
        }
    } else if (!isLoading) {
        page_.runJavaScript(QString(kProbeScript).arg(round_).arg(page_.scriptRequests()),
                            QWebEngineScript::ApplicationWorld, [this, round = round_](const QVariant& isDone) {
                                if (isDone.toBool()) {
                                    settledRound_ = round;
                                }
                            });
    }
}

}  // namespace nv::platform
