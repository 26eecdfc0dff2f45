#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/lifetime.h"
#include "platform/core/own_process.h"
#include "platform/core/run_loop.h"
#include "platform/web/page_channel.h"

namespace nv::platform {

/// A running nv-web and the latest picture that it drew. The process ends with this object.
class PageProcess : public virtual Tracked {
public:
    /// The handlers run inside a turn. `onEnd` reports a process that did not start, or has ended by itself.
    PageProcess(std::function<void(const PageMessage&)> onMessage, std::function<void()> onEnd);
    ~PageProcess() override;

    static bool isAnyBusy();

    void send(PageMessageType type, const QVariantList& arguments = {});
    /// Sends a message whose effect virtual time should wait for.
    void sendAndSettle(PageMessageType type, const QVariantList& arguments = {});

    /// Has the new rows by the time that the handler sees a Picture message.
    const QImage& picture() const { return picture_; }
    /// The picture's pixels per point: the screen's when the process started.
    double density() const { return density_; }

private:
    bool start();
    void receive(const PageMessage& message);
    void takePicture(QSize size, int firstRow, int rows);
    void reportEnd();

    std::function<void(const PageMessage&)> onMessage_;
    std::function<void()> onEnd_;
    OwnProcess process_;
    QPointer<PageChannel> channel_;
    QFile pixels_;
    QImage picture_;
    double density_;
    int settleNumber_ = 0;
    /// Runs, in real time, while the page has not settled.
    QDeadlineTimer patience_;
    /// As the process started.
    std::optional<std::uint64_t> refusedTasks_;
};

}  // namespace nv::platform
