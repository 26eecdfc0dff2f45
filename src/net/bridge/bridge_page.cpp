#include "net/bridge/bridge_page.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace nv {
namespace {

std::string replyText(bool succeeded, const std::string& fileName, platform::Json members) {
    members["status"] = succeeded ? "TRUE" : "FALSE";
    members["data"] = fileName;
    platform::log("------回调数据：{}", platform::toJsonText(members));
    return platform::toJsonText(members, platform::JsonStyle::Indented);
}

}  // namespace

void BridgePage::callBack(bool succeeded, const std::string& fileName) {
    callPageFunction("callBack", replyText(succeeded, fileName, {}));
}

void BridgePage::progress(bool succeeded, const std::string& fileName, platform::Json members) {
    callPageFunction("progress", replyText(succeeded, fileName, std::move(members)));
}

}  // namespace nv
