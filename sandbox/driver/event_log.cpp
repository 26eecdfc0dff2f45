#include "driver/event_log.h"

#include <fcntl.h>
#include <fmt/core.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/json.h"
#include "platform/core/run_loop.h"
#include "platform/views/inspection.h"

namespace nv::sandbox {
namespace {

using platform::toJsonText;

/// Drops what the detour through screen coordinates adds in the last digits, and the sign of a zero.
double tidy(double coordinate) {
    constexpr double kStepsPerPoint = 1e6;
    return std::round(coordinate * kStepsPerPoint) / kStepsPerPoint + 0.0;
}

std::string firstOf(std::string_view member, const std::vector<std::string>& values) {
    return values.empty() || values.front().empty() ? ""
                                                    : fmt::format(R"(,"{}":{})", member, toJsonText(values.front()));
}

std::string describe(const platform::VisibleView& visible) {
    const platform::Rect& frame = visible.frame;
    const platform::ViewContent content = visible.view->content();
    return fmt::format(R"({{"class":{},"frame":[{},{},{},{}]{}{}}})", toJsonText(visible.view->className()),
                       tidy(frame.x), tidy(frame.y), tidy(frame.width), tidy(frame.height),
                       firstOf("text", content.texts), firstOf("image", content.pictures));
}

}  // namespace

EventLog::EventLog(int descriptor) : file_(fdopen(descriptor, "w")) {
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

EventLog::~EventLog() {
    if (file_) {
        std::fclose(file_);
    }
}

void EventLog::touch(int id, std::string_view phase, platform::Point location) {
    write("touch", fmt::format(R"("id":{},"phase":"{}","x":{},"y":{})", id, phase, tidy(location.x), tidy(location.y)));
}

void EventLog::request(const std::string& method, const std::string& path,
                       const std::map<std::string, std::string>& fields) {
    write("request", fmt::format(R"("method":{},"path":{},"fields":{})", toJsonText(method), toJsonText(path),
                                 toJsonText(fields)));
}

void EventLog::mark(const std::string& word) {
    write("mark", R"("word":)" + toJsonText(word));
}

void EventLog::views() {
    std::string list;
    for (const platform::VisibleView& visible : platform::visibleViews()) {
        list += (list.empty() ? "" : ",") + describe(visible);
    }
    write("views", R"("views":[)" + list + ']');
}

void EventLog::write(std::string_view event, const std::string& members) {
    if (!file_) {
        return;
    }
    const std::string line = fmt::format(R"({{"event":"{}","frame":{},{}}})", event, platform::frameNumber(), members);
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
}

}  // namespace nv::sandbox
