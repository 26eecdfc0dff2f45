// A page's calls, one a line: the method and its arguments, with tabs between them. An argument is a text unless it
// starts with "=", which JSON follows.

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "net/bridge/js_bridge_tool.h"
#include "platform/core/environment.h"
#include "platform/core/run_loop.h"
#include "platform/core/text.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

using platform::Json;

/// The size of a file beside the configuration folder. No input makes so long a request in any other way.
constexpr std::size_t kPrivateSize = 64 << 10;

platform::HttpResult answer(const platform::HttpRequest& request) {
    require(request.body.size() < kPrivateSize, "nothing outside the configuration folder is uploaded");
    if (request.url.find("fail") != std::string::npos) {
        return {.error = platform::HttpError{}};
    }
    return {.status = 200, .mediaType = "text/json", .body = R"({"url": "/stored", "res": []})"};
}

void call(const std::string& line) {
    const std::vector<std::string> fields = platform::split(line, "\t");
    Json arguments = Json::array();
    for (auto field = fields.begin() + 1; field != fields.end(); ++field) {
        arguments.push_back(field->starts_with('=') ? platform::parseJson(field->substr(1)).value_or(Json())
                                                    : Json(*field));
    }
    NVJSBridgeTool::sharedNVJSBridgeTool().perform(fields.front(), arguments);
}

}  // namespace

void runInput(std::string_view input) {
    startAfresh();
    static const std::string privateBytes(kPrivateSize, 'p');
    server = answer;
    putFile("Documents/private", privateBytes);
    putFile("Documents/cfg/a.plist", "<plist><dict><key>desc</key><string>a</string></dict></plist>");
    const platform::Path documents = platform::documentsDirectory();
    const auto namesBefore = platform::listDirectory(documents);

    // An empty line lets the replies in, so that calls also meet transfers that are under way.
    for (const std::string& line : platform::split(input, "\n")) {
        line.empty() ? platform::ManualClock::drain() : call(line);
    }
    platform::ManualClock::drain();

    require(platform::listDirectory(documents) == namesBefore && platform::listDirectory(scratchFolder()).empty() &&
                platform::listDirectory(platform::hostInfo().home).size() == 1 &&
                platform::readFile(documents / "private") == privateBytes,
            "nothing outside the configuration folder changes");
}

}  // namespace nv::fuzz
