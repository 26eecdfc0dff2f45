#include "platform/http/http_client.h"

#include <QCoreApplication>

#include "platform/http/http_transfer.h"

namespace nv::platform {

HttpTask::HttpTask(HttpTransfer* transfer) : transfer_(transfer) {}

void HttpTask::cancel() const {
    if (transfer_) {
        transfer_->fail(HttpError::Kind::Cancelled, "the request was cancelled");
    }
}

HttpTask sendHttpRequest(const HttpRequest& request, HttpCompletion completion, HttpProgressHandler progress) {
    if (!QCoreApplication::instance()) {
        // The game is ending, and no completion could run any more.
        return {};
    }
    return HttpTask(new HttpTransfer(request, std::move(completion), std::move(progress)));
}

bool hasHttpRequestsUnderWay() {
    return HttpTransfer::isAnyUnderWay();
}

}  // namespace nv::platform
