#include "platform/http/url.h"

#include <gtest/gtest.h>

#include "platform/http/local_network.h"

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

TEST(LocalNetwork, TellsThePlayersOwnAddressesFromTheInternets) {
    for (const char* address : {"127.0.0.1", "127.255.0.9", "0.0.0.0", "10.1.2.3", "172.16.0.1", "172.31.255.255",
                                "192.168.1.1", "169.254.169.254", "::1", "::", "::ffff:127.0.0.2", "::ffff:10.0.0.1",
                                "fc00::1", "fd12:3456::1", "fe80::1", "fe80::1%lo", "febf::1"}) {
        EXPECT_TRUE(isLocalNetworkAddress(address)) << address;
    }
    for (const char* address :
         {"1.1.1.1", "8.8.8.8", "172.15.255.255", "172.32.0.1", "192.169.0.1", "169.255.0.1", "11.0.0.1", "2001:db8::1",
          "2606:4700::1111", "::ffff:8.8.8.8", "fbff::1", "ff02::1", "localhost", "", "example.com"}) {
        EXPECT_FALSE(isLocalNetworkAddress(address)) << address;
    }
}

TEST(LocalNetwork, AHostIsNamedWhateverItsSpelling) {
    const std::vector<std::string> named{"127.0.0.1", "Files.Example", "::1"};
    for (const char* host : {"127.0.0.1", "files.example", "FILES.EXAMPLE", "::1", "[::1]", "0:0::1"}) {
        EXPECT_TRUE(isNamedHost(host, named)) << host;
    }
    for (const char* host : {"127.0.0.2", "localhost", "files.example.org", "", "::2"}) {
        EXPECT_FALSE(isNamedHost(host, named)) << host;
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
