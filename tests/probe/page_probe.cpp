// A library on the platform layer that has the processes of ours at work in a game: once the game is active, it opens a
// page, which nv-web draws for as long as the game lives, and makes a request, whose proxy nv-proxy finds. It says in
// the game's log how the request has ended, as "page probe: the request ends with ...".

#include <memory>

#include "platform/application/application.h"
#include "platform/core/log.h"
#include "platform/core/notifications.h"
#include "platform/http/http_client.h"
#include "platform/web/web_view.h"

namespace nv::test {
namespace {

using namespace platform;

[[gnu::constructor]] void initialize() {
    static const Observation activation = kApplicationDidBecomeActive.observe([] {
        static std::shared_ptr<WebView> page;
        if (page) {
            return;
        }
        page = std::make_shared<WebView>(Rect{0, 0, 100, 100});
        // Nobody listens there.
        page->load("http://127.0.0.1:9/");
        sendHttpRequest({.url = "http://127.0.0.1:9/"}, [](const HttpResult& result) {
            log("page probe: the request ends with {}", result.error ? result.error->description : "a reply");
        });
    });
    Application::attach();
}

}  // namespace
}  // namespace nv::test
