#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/geometry.h"

namespace nv::sandbox {

/// The sandbox's standard output: one JSON object a line, each with the number of the current display frame.
class EventLog {
public:
    /// Takes over the descriptor.
    explicit EventLog(int descriptor);
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    ~EventLog();

    void touch(int id, std::string_view phase, platform::Point location);
    void request(const std::string& method, const std::string& path, const std::map<std::string, std::string>& fields);
    void mark(const std::string& word);
    /// The overlay's visible views, back to front.
    void views();

private:
    /// `members` is the rest of the object, as JSON text.
    void write(std::string_view event, const std::string& members);

    std::FILE* file_;
};

}  // namespace nv::sandbox
