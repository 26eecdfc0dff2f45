// The ends of the platform layer that would need a network, a desktop or a window.

#include <map>

#include "platform/core/credential_store.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/views/screen.h"
#include "platform/web/web_view.h"
#include "support/harness.h"

namespace nv::platform {
namespace {

std::map<std::string, std::string> secrets;

}  // namespace

/// Silent, except about an exception: the run loop would keep it from the game, and so from the fuzzer.
void writeLog(fmt::string_view format, fmt::format_args arguments) {
    const std::string line = fmt::vformat(format, arguments);
    fuzz::require(!line.starts_with("unexpected exception"), line);
}

HttpTask sendHttpRequest(const HttpRequest& request, HttpCompletion completion, HttpProgressHandler) {
    post([result = fuzz::server(request), completion = std::move(completion)] { completion(result); });
    return {};
}

void CredentialStore::readAhead(const std::string&) {}

std::optional<std::string> CredentialStore::secret(const std::string& key) {
    return secrets.contains(key) ? std::optional(secrets[key]) : std::nullopt;
}

void CredentialStore::setSecret(const std::string& key, const std::string& value) {
    secrets[key] = value;
}

void CredentialStore::removeSecret(const std::string& key) {
    secrets.erase(key);
}

Rect Screen::bounds() {
    return {0, 0, 1334, 750};
}

// No page is ever open.
void WebView::setDelegate(Weak<WebViewDelegate>) {}
void WebView::exportObject(ScriptObject) {}
void WebView::callPageFunction(const std::string&, const std::string&) {}

}  // namespace nv::platform
