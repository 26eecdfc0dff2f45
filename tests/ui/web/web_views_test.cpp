#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "net/bridge/hub_message.h"
#include "net/services/pages.h"
#include "platform/core/system.h"
#include "platform/core/text.h"
#include "platform/views/screen.h"
#include "support/online_stage.h"
#include "support/test_site.h"
#include "ui/web/floating_web_view.h"
#include "ui/web/full_screen_web_view.h"

namespace nv {
namespace {

using platform::WebView;
using test::Picture;
using testing::ElementsAre;

/// Real pages in the real engine.
class WebViews : public testing::Test, public NVFloatingWebViewDelegate, public NVFullScreenDelegate {
protected:
    WebViews() {
        // Another origin of the services' machine, which the pages may reach but which is not one of the bridge's.
        test::changeDeployment([this](Deployment& settings) { settings.downloadPage = otherOrigin(); });
        platform::createDirectories(configFolder());
        platform::overrideUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    void onWebViewClose() override { ++closes; }
    void onFullScreenClose() override { ++closes; }

    template <typename Panel>
    Panel* open(const std::string& url) {
        Panel* panel = present<Panel>(stage.window(), this);
        panel->show(url);
        stage.wait(kFadeDuration);
        stage.settle();
        return panel;
    }

    std::string otherOrigin() { return platform::replaceAll(stage.services().url(), "127.0.0.1", "localhost"); }

    std::string page(const std::string& path, const std::string& html) {
        stage.services().addReply({.path = path, .reply = {.body = html, .mediaType = "text/html; charset=utf-8"}});
        return stage.services().url(path);
    }

    /// A page that runs the script at once. What it passes to report() comes back through reported().
    std::string script(const std::string& path, const std::string& source) {
        return page(path,
                    "<script>const report = (text) => "
                    "fetch('/report?text=' + encodeURIComponent(text)).then((reply) => reply.text());" +
                        source + "</script>");
    }

    std::string reported() {
        const bool arrived = stage.eventually([&] { return stage.requests("/report").size() > reports_; });
        return arrived ? stage.requests("/report")[reports_++].field("text") : "nothing";
    }

    void tap(const test::Target& target) {
        stage.tap(target);
        stage.settle();
    }

    /// Taps a page's button as soon as it is drawn.
    void tapButton(Point point) {
        const Point face = point + Point{30, 0};
        const auto isButton = [&] {
            const Color color = stage.colorAt(face);
            return color.blue > 0.4 && color.red < 0.4;
        };
        EXPECT_TRUE(stage.eventually(isButton)) << point.x << "," << point.y;
        tap(point);
    }

    WebView& webView() { return *stage.all<WebView>().at(0); }
    Button& button(const char* picture) { return dynamic_cast<Button&>(*stage.find(Picture{picture})); }

    test::OnlineStage stage;
    std::vector<std::string> opened;
    int closes = 0;
    std::vector<HubMessage::Action> messages;

private:
    std::size_t reports_ = 0;
    Observation hub_ =
        kHubMessageNotification.observe([this](const HubMessage& message) { messages.push_back(message.action); });
};

TEST_F(WebViews, TheBarsFollowTheDialogScaleAndCloseWithoutAPage) {
    stage.resize({1000, 563});
    auto* half = open<NVFloatingWebView>("");
    EXPECT_EQ(webView().frame(), (Rect{0, 0, 500, 515}));
    EXPECT_EQ(button("nv_webview_left_n").frameInWindow(), (Rect{100, 521, 36, 36}));
    EXPECT_EQ(button("nv_webview_close_n").frameInWindow(), (Rect{364, 521, 36, 36}));
    EXPECT_TRUE(half->shouldReceiveTouch({499, 562}));
    EXPECT_FALSE(half->shouldReceiveTouch({500, 10}));
    tap(Picture{"nv_webview_close_n"});
    half->removeFromSuperview();

    open<NVFloatingWebViewFullScreen>("");
    EXPECT_EQ(webView().frame(), (Rect{0, 0, 1000, 515}));
    EXPECT_EQ(button("nv_webview_close_n").frameInWindow(), (Rect{668, 523, 32, 32}));
    for (const char* name : {"left", "right", "out", "refresh", "close"}) {
        tap(Picture{std::string("nv_webview_") + name + "_n"});
    }
    EXPECT_EQ(closes, 2);
    EXPECT_THAT(opened, testing::IsEmpty());
    EXPECT_THAT(messages, ElementsAre(HubMessage::Action::SmobaTutorial));
}

TEST_F(WebViews, TheHalfViewMarksItsRequestsKeepsAHistoryAndSendsVideosOutside) {
    const auto link = [](const std::string& target) {
        return "<a style='display:block;height:200px' href='" + target + "'>link</a>";
    };
    const std::string video = stage.services().url("/movie/player?id=1");
    const std::string second = page("/second", link(video));
    open<NVFloatingWebView>(page("/first", link(video) + link(second)));
    EXPECT_FALSE(button("nv_webview_left_n").isEnabled());

    tap({100, 100});
    tap({100, 100});
    EXPECT_THAT(opened, ElementsAre(video)) << "the second in a row is swallowed";
    EXPECT_TRUE(stage.requests("/movie/player").empty());

    tap({100, 300});
    EXPECT_EQ(webView().url(), second);
    EXPECT_EQ(stage.requests("/first").at(0).header("hidden-bar"), "1");
    EXPECT_EQ(stage.requests("/second").at(0).header("hidden-bar"), "1");
    tap({100, 100});
    tap(Picture{"nv_webview_out_n"});
    EXPECT_THAT(opened, ElementsAre(video, video, second));

    tap(Picture{"nv_webview_left_n"});
    EXPECT_EQ(webView().url(), stage.services().url("/first"));
    EXPECT_FALSE(button("nv_webview_left_n").isEnabled());
    EXPECT_TRUE(button("nv_webview_right_n").isEnabled());
}

TEST_F(WebViews, OnlyOurOwnPagesInTheFullScreenViewFindTheBridge) {
    const std::string ours = script("/probe", "report(window.nvobject ? Object.keys(nvobject).length : 'none')");
    open<NVFloatingWebView>(ours)->removeFromSuperview();
    EXPECT_EQ(reported(), "none");

    auto* view = open<NVFloatingWebViewFullScreen>(ours);
    EXPECT_EQ(reported(), "18");
    view->show(script("/leave", "location = '" + platform::replaceAll(ours, "127.0.0.1", "localhost") + "'"));
    EXPECT_EQ(reported(), "none");
}

TEST_F(WebViews, APageReachesTheServicesButNoOtherPortOfTheirMachine) {
    test::TestSite beside;
    beside.serve("/", {.body = "another service of this machine"});
    stage.services().addReply({.path = "/aside", .reply = {.status = 302, .location = beside.url("/")}});
    open<NVFloatingWebView>(script("/probe", "Promise.allSettled(['" + beside.url("/") +
                                                 "', '/aside'].map(url => fetch(url, {mode: 'no-cors'})))"
                                                 ".then(results => report(results.map(result => result.status)))"));
    EXPECT_EQ(reported(), "rejected,rejected");
    EXPECT_THAT(beside.requestsFor("/"), testing::IsEmpty());
}

TEST_F(WebViews, APageImportsUploadsDeletesDownloadsAndListsThroughTheBridge) {
    constexpr Point kImport{1254, 148};
    constexpr Point kDelete{507, 148};
    constexpr Point kUpload{599, 148};
    constexpr Point kDownload{1254, 148};
    const platform::Path file = configFolder() / "肩键技能.plist";

    auto* view = open<NVFloatingWebViewFullScreen>(recommendedPageUrl());
    stage.screenshot("web_recommended");
    tapButton(kImport);
    EXPECT_THAT(messages, ElementsAre(HubMessage::Action::Toast, HubMessage::Action::YunImport));
    const auto bytes = platform::readFile(file);
    ASSERT_TRUE(bytes);

    view->show(syncPageUrl());
    tapButton(kUpload);
    EXPECT_EQ(stage.requests("createConfig").at(0).field("fileName"), "肩键技能.plist");
    tapButton(kDelete);
    EXPECT_FALSE(platform::fileExists(file));
    tapButton(kDownload);
    EXPECT_EQ(platform::readFile(file), bytes);
    stage.screenshot("web_sync");
}

TEST_F(WebViews, APagesArgumentsOfAnyTypeTouchNoFileOutsideTheFolder) {
    stage.home().write("Documents/x", "secret");
    open<NVFloatingWebViewFullScreen>(script("/attack", R"(
        const answers = [];
        window.showFileContent = (text) => answers.push(text);
        window.render = () => report(answers.join());
        nvobject.browseLocalFile('~/Documents/cfg/../x');
        nvobject.syncDeleteLocal('[{"title":"../x"}]');
        nvobject.downloadFileFileName(location.href, '../x');
        for (const name of ['browseLocalFile', 'uploadFile', 'uploadFileUidPid', 'downloadFile', 'syncDownload',
                            'syncUpload', 'downloadYunCFGNameForce', 'downloadNewNVCPath']) {
            nvobject[name]();
            nvobject[name]({}, null, [1]);
        }
        nvobject.browseLocalDirectory();)"));

    EXPECT_EQ(reported(), "");
    EXPECT_EQ(stage.home().read("Documents/x"), "secret");
    EXPECT_THAT(platform::listDirectory(configFolder()), testing::IsEmpty());
}

TEST_F(WebViews, APageHidesTheBarAndClosesTheViewButALostPageLeavesAWayOut) {
    const std::string hiding = script("/hide", "nvobject.syncHideBottom()");
    auto* view = open<NVFloatingWebViewFullScreen>(hiding);
    EXPECT_FALSE(stage.shows(Picture{"nv_webview_close_n"}));
    EXPECT_EQ(webView().frame(), platform::Screen::bounds());

    webView().load("http://127.0.0.1:1/");
    EXPECT_TRUE(stage.eventually([&] { return stage.shows(Picture{"nv_webview_close_n"}); }));

    const std::string elsewhere = platform::replaceAll(page("/other", "other"), "127.0.0.1", "localhost");
    view->show(script("/link",
                      "nvobject.syncHideBottom(); nvobject.browseLocalDirectory();"
                      "window.render = () => { location = '" +
                          elsewhere + "'; };"));
    EXPECT_TRUE(
        stage.eventually([&] { return webView().url() == elsewhere && stage.shows(Picture{"nv_webview_close_n"}); }));

    view->show(script("/close", "nvobject.syncClose()"));
    stage.settle();
    EXPECT_EQ(closes, 1);
    EXPECT_THAT(messages, ElementsAre(HubMessage::Action::SmobaTutorial));
}

}  // namespace
}  // namespace nv
