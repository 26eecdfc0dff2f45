#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "net/requests/http_manager.h"
#include "net/requests/http_tool.h"
#include "net/storage/cloud_storage.h"
#include "support/online_stage.h"

namespace nv {
namespace {

using sandbox::ServiceReply;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;

class Requests : public testing::Test {
protected:
    /// The decoded reply, or "failure".
    std::string post(const std::string& url, const FormFields& fields = {}) {
        std::string outcome;
        NVHttpTool::postWithPath(
            url, fields, [&](const platform::Json& reply) { outcome += reply.dump(); },
            [&](const RequestFailure&) { outcome += "failure"; });
        stage.settle();
        return outcome;
    }

    std::optional<std::string> fetch(const std::string& url) {
        TransferResult outcome;
        NVHttpManager::queryDataWithRequest({.requestURLString = url}, [&](const auto& result) { outcome = result; });
        stage.settle();
        return outcome.bytes;
    }

    std::optional<std::string> store(const std::string& bytes, const std::string& key) {
        StorageResult outcome;
        uploadToCloudStorage(bytes, key, [&](const StorageResult& result) { outcome = result; });
        stage.settle();
        return outcome.url;
    }

    std::string answering(const ServiceReply& reply) {
        stage.services().addReply({.path = "/test", .reply = reply, .times = 1});
        return stage.services().url("/test");
    }

    test::OnlineStage stage;
};

TEST_F(Requests, ValuesArriveWhole) {
    const std::string longValue(20'000, '{');
    post(answering({}) + R"(?q={"a": "配"})", {{"k&=", "a&b=c+d %41"}, {"long", longValue}});

    EXPECT_THAT(stage.requests("/test").at(0).fields,
                ElementsAre(Pair("k&=", "a&b=c+d %41"), Pair("long", longValue), Pair("q", R"({"a": "配"})")));
}

TEST_F(Requests, AnyWholeReplyIsASuccessAndOnlyObjectsAndArraysDecode) {
    const std::pair<ServiceReply, std::string> cases[] = {
        {{.body = R"({"err":0})"}, R"({"err":0})"},
        {{.status = 500, .body = "[1]"}, "[1]"},
        {{.body = "5"}, "null"},
        {{.body = "<html>"}, "null"},
        {{}, "null"},
        {{.delivery = ServiceReply::Delivery::Broken}, "failure"},
    };
    for (const auto& [reply, outcome] : cases) {
        EXPECT_EQ(post(answering(reply)), outcome) << reply.body;
    }
    EXPECT_EQ(post(""), "failure") << "a service without an address";
}

TEST_F(Requests, EachKindHasItsOwnTimeout) {
    stage.services().addReply({.path = "/slow", .reply = {.delivery = ServiceReply::Delivery::Never}});
    const std::string url = stage.services().url("/slow");
    std::string failed;
    NVHttpTool::getWithPath(url, {}, [&](const RequestFailure&) { failed += "get "; });
    NVHttpTool::postWithPath(url, {}, {}, [&](const RequestFailure&) { failed += "post "; });
    NVHttpManager::queryDataWithRequest({.requestURLString = url}, [&](const auto&) { failed += "file "; });

    const std::pair<double, std::string> steps[] = {{9.5, ""},         {1, "post "},       {19, "post "},
                                                    {1, "post file "}, {29, "post file "}, {1, "post file get "}};
    for (const auto& [seconds, expected] : steps) {
        stage.wait(seconds);
        EXPECT_EQ(failed, expected);
    }
}

TEST_F(Requests, AFileNeedsAGoodStatusAndAKnownMediaType) {
    EXPECT_EQ(fetch(answering({.body = "x", .mediaType = "text/html; charset=utf-8"})), "x");
    EXPECT_EQ(fetch(answering({.body = "", .mediaType = "image/png"})), "");
    EXPECT_EQ(fetch(answering({.body = "{}", .mediaType = "application/json"})), std::nullopt);
    EXPECT_EQ(fetch(answering({.status = 404, .body = "x"})), std::nullopt);
}

TEST_F(Requests, AStoredFileIsServedAtItsPublicAddressAndThePasswordIsNotSent) {
    const std::string bytes("a\0\xff\r\n", 5);
    const auto url = store(bytes, "/2020/0105/a b#.nvc");

    ASSERT_EQ(url, "https://norvik-user-config.files.norvik.test/2020/0105/a%20b%23.nvc");
    EXPECT_EQ(fetch(*url), bytes);
    const auto form = stage.requests("/storage").at(0);
    EXPECT_THAT(testing::PrintToString(form.fields) + testing::PrintToString(form.headers),
                Not(HasSubstr(deployment().storage.password)));
}

TEST_F(Requests, StorageReportsSuccessOnlyForAnAcceptedFile) {
    for (const char* reply : {"<html>", "{}", R"({"url":".evil.example/x"})", R"({"err":1,"url":"/x"})"}) {
        stage.reply("/storage", "", reply, 1);
        EXPECT_EQ(store("x", "/x"), std::nullopt) << reply;
    }
    test::changeDeployment([](Deployment& settings) { settings.storage.password = "wrong"; });
    EXPECT_EQ(store("x", "/x"), std::nullopt);
}

TEST_F(Requests, AServerWithAnUntrustedCertificateGetsNoRequest) {
    const auto url = store("x", "/x");
    ASSERT_TRUE(url);
    platform::overrideNetwork({.hostAliases = stage.services().networkOverrides().hostAliases});

    EXPECT_EQ(fetch(*url), std::nullopt);
    EXPECT_EQ(post(*url), "failure");
    EXPECT_TRUE(stage.requests("/x").empty());
}

TEST_F(Requests, TheSiteServesNothingOutsideItsFolder) {
    EXPECT_TRUE(fetch(stage.services().url("/site.js")));
    EXPECT_FALSE(fetch(stage.services().url("/..%2Fsite%2Fsite.js")));
}

}  // namespace
}  // namespace nv
