#include "net/bridge/sync_queue.h"

#include <nlohmann/json.hpp>

#include "net/requests/http_tool.h"

namespace nv {

std::vector<NVJSObject> NVJSObject::listFrom(std::string_view json) {
    std::vector<NVJSObject> items;
    if (const platform::Json list = NVHttpTool::jsonString2Object(json); list.is_array()) {
        for (const platform::Json& item : list) {
            items.push_back({.title = stringMember(item, "title"),
                             .path = stringMember(item, "configpath"),
                             .uid = platform::textOf(platform::member(item, "uid")).value_or("")});
        }
    }
    return items;
}

void SyncQueue::append(const std::vector<NVJSObject>& items) {
    items_.insert(items_.end(), items.begin(), items.end());
    total_ = items_.size();
}

std::optional<NVJSObject> SyncQueue::takeHead() {
    if (items_.empty()) {
        return std::nullopt;
    }
    NVJSObject head = std::move(items_.front());
    items_.pop_front();
    return head;
}

platform::Json SyncQueue::counts() const {
    return {{"type", type_}, {"total", std::to_string(total_)}, {"complete", std::to_string(total_ - items_.size())}};
}

}  // namespace nv
