#include "net/bridge/js_bridge_tool.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/deployment.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"

namespace nv {
namespace {

using platform::Json;

/// What a page passed. An argument that is missing, or of no use, reads as empty or false.
class Arguments {
public:
    explicit Arguments(const Json& values) : values_(values) {}

    std::string operator[](std::size_t index) const { return platform::textOf(at(index)).value_or(""); }

    bool flag(std::size_t index) const {
        return at(index).is_string() ? !(*this)[index].empty() : platform::intOf(at(index)).value_or(0) != 0;
    }

private:
    const Json& at(std::size_t index) const {
        static const Json kMissing;
        return values_.is_array() && index < values_.size() ? values_[index] : kMissing;
    }

    const Json& values_;
};

std::vector<std::string> trustedOrigins() {
    std::vector<std::string> origins;
    for (const Service service : {Service::Page, Service::Sync}) {
        if (const auto address = platform::Url::parse(deployment().url(service))) {
            origins.push_back(address->origin());
        }
    }
    return origins;
}

using Bridge = NVJSBridgeTool&;
using Host = NVJSWebViewDelegate;
using Protocol = NVJSBridgeObjectProtocol;

}  // namespace

/// All that a page can reach of the bridge.
struct NVJSBridgeObjectProtocol {
    struct Operation {
        std::string_view name;
        void (*run)(Bridge bridge, Arguments arguments);
    };

    static const Operation kOperations[];
};

const NVJSBridgeObjectProtocol::Operation NVJSBridgeObjectProtocol::kOperations[] = {
    {"browseLocalDirectory", [](Bridge b, Arguments) { b.browsing_.browseLocalDirectory(); }},
    {"browseLocalFile", [](Bridge b, Arguments a) { b.browsing_.browseLocalFile(a[0]); }},
    {"browseRemoteFile", [](Bridge b, Arguments) { b.browsing_.browseRemoteFile(); }},
    {"uploadFile", [](Bridge b, Arguments a) { b.uploads_.uploadFile(a[0]); }},
    {"uploadFileUidPid", [](Bridge b, Arguments a) { b.uploads_.uploadFile(a[0], a[1], a[2]); }},
    {"downloadFile", [](Bridge b, Arguments a) { b.downloads_.downloadFile(a[0]); }},
    {"downloadFileFileName", [](Bridge b, Arguments a) { b.downloads_.downloadFile(a[0], a[1]); }},
    {"syncDownload", [](Bridge b, Arguments a) { b.downloads_.syncDownload(a[0]); }},
    {"syncUpload", [](Bridge b, Arguments a) { b.uploads_.syncUpload(a[0]); }},
    {"syncDeleteLocal", [](Bridge b, Arguments a) { b.browsing_.syncDeleteLocal(a[0]); }},
    {"syncRefresh", [](Bridge b, Arguments) { b.tellView(&Host::nv_webViewRequestRefresh); }},
    {"syncClose", [](Bridge b, Arguments) { b.tellView(&Host::nv_webViewRequestClose); }},
    {"syncHideBottom", [](Bridge b, Arguments) { b.tellView(&Host::nv_webViewRequestHideBottom); }},
    {"syncShowBottom", [](Bridge b, Arguments) { b.tellView(&Host::nv_webViewRequestShowBottom); }},
    {"lockSlide", [](Bridge b, Arguments) { b.tellView(&Host::nv_webViewRequestLockSlide); }},
    {"syncTest", [](Bridge, Arguments) { platform::log("-----norvik 测试方法被调用"); }},
    {"downloadYunCFGNameForce", [](Bridge b, Arguments a) { b.downloads_.downloadYunCFG(a[0], a[1], a.flag(2)); }},
    {"downloadNewNVCPath", [](Bridge b, Arguments a) { b.downloads_.downloadNewNVC(a[0], a[1]); }},
};

NVJSBridgeTool& NVJSBridgeTool::sharedNVJSBridgeTool() {
    static platform::SharedInstance<NVJSBridgeTool> bridge;
    return bridge.get();
}

void NVJSBridgeTool::attach(platform::WebView& webView, NVJSWebViewDelegate* delegate) {
    context_ = &webView;
    delegate_ = delegate;
    webView.setDelegate(this);

    platform::ScriptObject object{.name = "nvobject", .origins = trustedOrigins()};
    for (const Protocol::Operation& operation : Protocol::kOperations) {
        object.methods.emplace_back(operation.name);
    }
    object.handler = guard([this](const std::string& method, const Json& arguments) { perform(method, arguments); });
    webView.exportObject(std::move(object));
}

void NVJSBridgeTool::perform(std::string_view method, const Json& arguments) {
    const auto* operation = std::ranges::find(Protocol::kOperations, method, &Protocol::Operation::name);
    if (operation != std::end(Protocol::kOperations)) {
        operation->run(*this, Arguments(arguments));
    }
}

bool NVJSBridgeTool::servesPage(std::string_view url) {
    const auto address = platform::Url::parse(url);
    return address && std::ranges::count(trustedOrigins(), address->origin()) > 0;
}

void NVJSBridgeTool::webViewDidStartLoad(platform::WebView& webView) {
    if (delegate_) {
        delegate_->nv_webViewDidStartLoad(webView);
    }
}

void NVJSBridgeTool::webViewDidFinishLoad(platform::WebView& webView) {
    platform::log("-----------网页加载完毕---------");
    if (delegate_) {
        delegate_->nv_webViewDidFinishLoad(webView);
    }
}

void NVJSBridgeTool::webViewDidFailLoad(platform::WebView& webView, const std::string&) {
    if (delegate_) {
        delegate_->nv_webViewDidFailLoad(webView);
    }
}

void NVJSBridgeTool::callPageFunction(const std::string& name, const std::string& argument) {
    if (context_) {
        context_->callPageFunction(name, argument);
    }
}

void NVJSBridgeTool::requestUpdate() {
    tellView(&Host::nv_webViewRequestUpdate);
}

void NVJSBridgeTool::tellView(void (NVJSWebViewDelegate::*request)()) {
    if (Host* view = delegate_.get()) {
        (view->*request)();
    }
}

}  // namespace nv
