#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"

namespace nv {

/// One file of a batch. What the page left out is empty.
struct NVJSObject {
    /// The file's name in the configuration folder.
    std::string title;
    /// The address of a download.
    std::string path;
    /// The owner of an upload.
    std::string uid;

    /// The items of a page's JSON array; none for any other text.
    static std::vector<NVJSObject> listFrom(std::string_view json);
};

/// The files of a batch that have not been started. An item leaves before its transfer starts, so the reports of a
/// batch count from 1.
class SyncQueue {
public:
    /// The type is what the page reads in each report.
    explicit SyncQueue(const char* type) : type_(type) {}

    /// The new total is what is queued afterwards.
    void append(const std::vector<NVJSObject>& items);
    void clear() { items_.clear(); }
    std::optional<NVJSObject> takeHead();

    /// The members "type", "total" and "complete" of a report.
    platform::Json counts() const;

private:
    const char* type_;
    std::deque<NVJSObject> items_;
    std::size_t total_ = 0;
};

}  // namespace nv
