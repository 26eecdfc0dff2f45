#include "platform/http/url.h"

#include <gtest/gtest.h>

namespace nv::platform {
namespace {

TEST(Url, WritesOriginsAsABrowserDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"HTTPS://Example.COM:443/a?b#c", "https://example.com"},
        {"http://example.com:443/", "http://example.com:443"},
        {"https://trusted.example@evil.example/", "https://evil.example"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"https://例子.example/", "https://xn--fsqu00a.example"},
        {"/relative", "none"},
        {"file:///etc/passwd", "none"},
        {"http://bad host/", "none"},
    };
    for (const auto& [text, origin] : cases) {
        const auto url = Url::parse(text);
        EXPECT_EQ(url ? url->origin() : "none", origin) << text;
    }
}

TEST(Url, KnowsLoopbackFromItsLookalikes) {
    for (const char* text : {"http://localhost:1", "http://127.0.0.1", "http://[::1]"}) {
        EXPECT_TRUE(Url::parse(text)->isLoopback()) << text;
    }
    for (const char* text : {"http://localhost.example", "http://127.0.0.1.example", "http://10.0.0.1"}) {
        EXPECT_FALSE(Url::parse(text)->isLoopback()) << text;
    }
}

TEST(Url, EscapesOnceAndUnescapesStrictly) {
    EXPECT_EQ(escapeUrl(R"(http://h/p?d={"a":"中 %"}&e=%2F%2)"),
              "http://h/p?d=%7B%22a%22:%22%E4%B8%AD%20%25%22%7D&e=%2F%252");
    EXPECT_EQ(escapeUrlComponent("a/b&c=d+%41"), "a%2Fb%26c%3Dd%2B%2541");
    EXPECT_EQ(unescapeUrl("%E4%B8%ad+%25"), "中+%");
    for (const char* text : {"%", "%4", "%zz", "%E4%B8"}) {
        EXPECT_EQ(unescapeUrl(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace nv::platform
