#include "platform/http/http_client.h"

#include <gmock/gmock.h>

#include "platform/core/run_loop.h"
#include "platform/http/network_overrides.h"
#include "platform/http/web_image_view.h"
#include "support/process.h"
#include "support/stage.h"
#include "support/test_site.h"

namespace nv::platform {
namespace {

using Kind = HttpError::Kind;
using Delivery = sandbox::ServiceReply::Delivery;
using testing::IsEmpty;
using testing::SizeIs;

class HttpClientTest : public testing::Test {
protected:
    HttpTask send(const HttpRequest& request, HttpProgressHandler progress = {}) {
        return sendHttpRequest(
            request, [this](const HttpResult& result) { results_.push_back(result); }, std::move(progress));
    }

    void settle() {
        EXPECT_TRUE(test::eventually([] { return !hasHttpRequestsUnderWay(); }));
        ManualClock::drain();
    }

    HttpResult fetch(const HttpRequest& request) {
        results_.clear();
        send(request);
        EXPECT_THAT(results_, IsEmpty());
        EXPECT_TRUE(test::eventually([this] {
            ManualClock::drain();
            return !results_.empty();
        }));
        return results_.at(0);
    }

    std::optional<Kind> errorOf(const HttpRequest& request) {
        const HttpResult result = fetch(request);
        return result.error ? std::optional(result.error->kind) : std::nullopt;
    }

    test::Stage stage_;
    test::TestSite site_;
    std::vector<HttpResult> results_;
};

TEST_F(HttpClientTest, DeliversRepliesOfAnyStatus) {
    for (const int status : {200, 401, 404, 503}) {
        site_.serve("/", {.status = status, .body = "text", .mediaType = "Text/HTML ; charset=utf-8"});
        const HttpResult result = fetch({.url = site_.url("/")});
        EXPECT_FALSE(result.error) << status;
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.body, "text");
        EXPECT_EQ(result.mediaType, "text/html");
    }
}

TEST_F(HttpClientTest, FormsAndFilesArriveWhole) {
    const std::string awkward = "a&b=c+d %41 中";
    fetch(HttpRequest::form(site_.url("/form"), {{"k y", awkward}}));
    EXPECT_EQ(site_.requestsFor("/form").at(0).field("k y"), awkward);

    const std::string bytes("\0\r\n--\xff", 6);
    const auto upload = HttpRequest::multipart(site_.url("/upload"), {{"policy", awkward}},
                                               {{"file", "a\"\r\n.plist", "text/xml", bytes}});
    HttpProgress progress;
    send(upload, [&](HttpProgress latest) { progress = latest; });
    settle();
    const auto received = site_.requestsFor("/upload").at(0);
    EXPECT_EQ(received.field("policy"), awkward);
    EXPECT_EQ(received.files.at("file").name, "a%22%0D%0A.plist");
    EXPECT_EQ(received.files.at("file").bytes, bytes);
    EXPECT_EQ(progress.completed, std::ssize(upload.body));
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyOnTheWeb) {
    site_.serve("/end", {.body = "end"});
    site_.redirect("/see", "end", 303);
    site_.redirect("/again", site_.url("/end"), 307);
    EXPECT_EQ(fetch(HttpRequest::form(site_.url("/see"), {{"a", "1"}})).body, "end");
    EXPECT_EQ(fetch(HttpRequest::form(site_.url("/again"), {{"a", "1"}})).body, "end");
    EXPECT_EQ(site_.requestsFor("/end").at(0).method, "GET");
    EXPECT_EQ(site_.requestsFor("/end").at(1).field("a"), "1");

    for (const char* target : {"file:///etc/passwd", "file://localhost/etc/passwd", "ftp://127.0.0.1/", "data:,x"}) {
        site_.redirect("/away", target);
        EXPECT_EQ(errorOf({.url = site_.url("/away")}), Kind::BadAddress) << target;
        EXPECT_EQ(errorOf({.url = target}), Kind::BadAddress) << target;
    }
    site_.redirect("/loop", "/loop");
    EXPECT_EQ(errorOf({.url = site_.url("/loop")}), Kind::Network);
}

TEST_F(HttpClientTest, ABodyIsNeverSentOnToAnotherOrigin) {
    test::TestSite otherHost(test::LoopbackHost{"127.0.0.2"});
    test::TestSite otherPort;
    for (test::TestSite* site : {&site_, &otherHost, &otherPort}) {
        site->serve("/end", {.body = "end"});
    }
    const HttpRequest signIn = HttpRequest::form(site_.url("/start"), {{"password", "secret"}});
    const struct {
        const char* name;
        const test::TestSite& target;
        int status;
    } kRefused[] = {
        {"kept on another host", otherHost, 307},
        {"moved to another host", otherHost, 308},
        {"turned into a GET on another host", otherHost, 303},
        {"kept on another port", otherPort, 307},
    };
    for (const auto& redirect : kRefused) {
        site_.redirect("/start", redirect.target.url("/end"), redirect.status);
        EXPECT_EQ(errorOf(signIn), Kind::Network) << redirect.name;
    }
    EXPECT_THAT(otherHost.requestsFor("/end"), IsEmpty());
    EXPECT_THAT(otherPort.requestsFor("/end"), IsEmpty());

    site_.redirect("/start", site_.url("/end"), 308);
    EXPECT_EQ(fetch(signIn).body, "end");
    EXPECT_EQ(site_.requestsFor("/end").at(0).field("password"), "secret");

    // A request without a body goes on, but without its credentials.
    site_.redirect("/start", otherHost.url("/end"), 307);
    EXPECT_EQ(fetch({.url = site_.url("/start"), .headers = {{"Authorization", "Basic c2VjcmV0"}}}).body, "end");
    EXPECT_FALSE(otherHost.requestsFor("/end").at(0).headers.contains("authorization"));
}

TEST_F(HttpClientTest, SendsNothingToAServerThatItCannotTrust) {
    test::TestSite secure("files.example");
    secure.serve("/", {.body = "secret"});
    test::TestSite untrusted("stranger.example");
    overrideNetwork({secure.trustRoot(),
                     {{"files.example", secure.address()},
                      {"other.example", secure.address()},
                      {"stranger.example", untrusted.address()}}});
    EXPECT_EQ(errorOf({.url = "https://stranger.example/"}), Kind::Certificate);
    EXPECT_THAT(untrusted.requestsFor("/"), IsEmpty());
    EXPECT_EQ(errorOf({.url = "https://other.example/"}), Kind::Certificate);
    EXPECT_THAT(secure.requestsFor("/"), IsEmpty());

    EXPECT_EQ(fetch({.url = "https://files.example/"}).body, "secret");
    EXPECT_EQ(secure.requestsFor("/").at(0).headers.at("host"), "files.example");

    secure.redirect("/down", site_.url("/"));
    EXPECT_EQ(errorOf({.url = "https://files.example/down"}), Kind::BadAddress);
    EXPECT_THAT(site_.requestsFor("/"), IsEmpty());
}

TEST_F(HttpClientTest, ARequestKeptOffThePlayersNetworkReachesItOnlyAtTheNamedOrigins) {
    test::TestSite router(test::LoopbackHost{"127.0.0.2"});
    router.serve("/", {.body = "router admin password"});
    test::TestSite otherPort;
    otherPort.serve("/", {.body = "another service of this machine"});
    site_.serve("/", {.body = "named"});
    site_.redirect("/away", router.url("/"));
    site_.redirect("/aside", otherPort.url("/"));
    const std::string port = router.address().substr(router.address().rfind(':'));
    // The refusal comes before any connection, so none is tried outside loopback.
    overrideNetwork({.hostAliases = {{"router.example", router.address()},
                                     {"carrier.example", "100.64.0.1:9"},
                                     {"mesh.example", "100.127.255.254:9"},
                                     {"nat64.example", "[64:ff9b::a00:1]:9"}}});
    const std::vector<std::string> named{site_.url()};

    for (const std::string& url : std::vector<std::string>{
             router.url("/"), "http://127.0.2" + port + "/", "http://0x7f000002" + port + "/",
             "http://[::ffff:127.0.0.2]" + port + "/", "http://router.example/", site_.url("/away"), otherPort.url("/"),
             site_.url("/aside"), "http://carrier.example/", "http://mesh.example/", "http://nat64.example/"}) {
        EXPECT_EQ(errorOf({.url = url, .localNetworkOrigins = named}), Kind::Network) << url;
    }
    EXPECT_THAT(router.requestsFor("/"), IsEmpty());
    EXPECT_THAT(otherPort.requestsFor("/"), IsEmpty());
    // A name without an alias is looked up, and judged by the address that it is found to have.
    EXPECT_EQ(fetch({.url = "http://localhost" + port + "/", .localNetworkOrigins = named}).error.value().description,
              "the host is on the player's own network");

    EXPECT_EQ(fetch({.url = site_.url("/"), .localNetworkOrigins = named}).body, "named");
    EXPECT_EQ(fetch({.url = "http://router.example/", .localNetworkOrigins = {{"http://router.example"}}}).body,
              "router admin password");
    EXPECT_EQ(errorOf({.url = ""}), Kind::NoAddress);
}

TEST_F(HttpClientTest, RefusesRepliesThatAreTooLargeOrCutShort) {
    constexpr std::size_t kSize = 300'000;
    site_.serve("/large", {.body = std::string(kSize, 'x'), .mediaType = "application/octet-stream"});
    EXPECT_EQ(fetch({.url = site_.url("/large"), .maxReplySize = kSize}).body.size(), kSize);
    EXPECT_EQ(errorOf({.url = site_.url("/large"), .maxReplySize = kSize - 1}), Kind::TooLarge);
    site_.serve("/broken", {.delivery = Delivery::Broken});
    EXPECT_EQ(errorOf({.url = site_.url("/broken")}), Kind::Network);
    EXPECT_EQ(errorOf({.url = "http://127.0.0.1:1/"}), Kind::Network);
}

TEST_F(HttpClientTest, ASilentRequestEndsOnceByTimeoutOrCancellation) {
    site_.serve("/", {.delivery = Delivery::Never});
    const HttpTask timed = send({.url = site_.url("/"), .timeout = 10});
    const HttpTask cancelled = send({.url = site_.url("/")});
    stage_.wait(9.9);
    EXPECT_THAT(results_, IsEmpty());
    stage_.wait(0.2);
    cancelled.cancel();
    cancelled.cancel();
    timed.cancel();
    stage_.wait(60);
    ASSERT_THAT(results_, SizeIs(2));
    EXPECT_EQ(results_[0].error->kind, Kind::TimedOut);
    EXPECT_EQ(results_[1].error->kind, Kind::Cancelled);
    EXPECT_FALSE(hasHttpRequestsUnderWay());
}

TEST_F(HttpClientTest, AnImageViewShowsItsLatestAddressAndFetchesItOnce) {
    using namespace std::string_literals;
    const std::string gif = "GIF89a\1\0\1\0\x80\0\0\xff\0\0\0\0\0,\0\0\0\0\1\0\1\0\0\2\2D\1\0;"s;
    site_.serve("/a", sandbox::ServiceReply::file(gif));
    site_.serve("/b", sandbox::ServiceReply::file(gif));
    site_.serve("/junk", sandbox::ServiceReply::file("no picture"));
    auto* view = stage_.add<WebImageView>(Rect{0, 0, 10, 10});

    view->setImageUrl(site_.url("/a"));
    ASSERT_TRUE(test::eventually([] { return !hasHttpRequestsUnderWay(); }));
    view->setImageUrl(site_.url("/junk"));
    settle();
    EXPECT_FALSE(view->image());

    view->setImageUrl(site_.url("/b"));
    settle();
    view->setImageUrl("");
    EXPECT_FALSE(view->image());
    view->setImageUrl(site_.url("/b"));
    settle();
    EXPECT_EQ(view->image().name(), site_.url("/b"));
    EXPECT_THAT(site_.requestsFor("/b"), SizeIs(1));
}

}  // namespace
}  // namespace nv::platform
