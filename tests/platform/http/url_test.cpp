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
    for (const char* address :
         {// IPv4, with the edges of the ranges.
          "0.0.0.0", "0.255.255.255", "10.0.0.0", "10.255.255.255", "100.64.0.0", "100.100.100.100", "100.127.255.255",
          "127.0.0.1", "127.255.0.9", "169.254.169.254", "172.16.0.1", "172.31.255.255", "192.0.0.1", "192.0.0.255",
          "192.0.2.1", "192.168.1.1", "198.18.0.0", "198.19.255.255", "198.51.100.7", "203.0.113.9", "224.0.0.1",
          "239.255.255.250", "240.0.0.1", "255.255.255.255",
          // IPv6 outside global unicast.
          "::1", "::", "fc00::1", "fd12:3456::1", "fe80::1", "fe80::1%lo", "febf::1", "fec0::1", "fbff::1", "ff02::1",
          "ff0e::1", "100::1", "1fff:ffff::1", "4000::1", "64:ff9b:1::a00:1",
          // Global unicast's documentation and protocol blocks.
          "2001:db8::1", "2001:db8:ffff::1", "2001:2::1", "2001:10::1", "2001:1ff::1", "3fff::1", "3fff:fff:ffff::1",
          // IPv4 carried in IPv6: mapped, compatible, NAT64, 6to4 and Teredo, whose client's bits are inverted.
          "::ffff:127.0.0.2", "::ffff:10.0.0.1", "::ffff:100.64.0.1", "::127.0.0.1", "::10.0.0.1", "64:ff9b::10.0.0.1",
          "64:ff9b::100.64.0.1", "2002:c0a8:101::1", "2002:7f00:1::", "2001:0:4136:e378:8000:63bf:f5ff:fffe"}) {
        EXPECT_TRUE(isLocalNetworkAddress(address)) << address;
    }
    for (const char* address : {"1.1.1.1",
                                "8.8.8.8",
                                "9.255.255.255",
                                "11.0.0.1",
                                "100.63.255.255",
                                "100.128.0.0",
                                "126.255.255.255",
                                "128.0.0.0",
                                "169.255.0.1",
                                "172.15.255.255",
                                "172.32.0.1",
                                "192.0.1.0",
                                "192.0.3.0",
                                "192.169.0.1",
                                "198.17.255.255",
                                "198.20.0.0",
                                "198.51.101.0",
                                "203.0.114.0",
                                "223.255.255.255",
                                "2001:4860::1",
                                "2606:4700::1111",
                                "2001:200::1",
                                "2001:1::1",
                                "2001:db7:ffff::1",
                                "2001:db9::1",
                                "3fff:1000::1",
                                "::ffff:8.8.8.8",
                                "::8.8.8.8",
                                "64:ff9b::8.8.8.8",
                                "2002:808:808::1",
                                "2001:0:4136:e378:8000:63bf:f7f7:f7f7",
                                "localhost",
                                "",
                                "example.com",
                                "10.0.0.1.example"}) {
        EXPECT_FALSE(isLocalNetworkAddress(address)) << address;
    }
}

TEST(LocalNetwork, AnOriginIsNamedWhateverItsSpellingButNotByItsHostAlone) {
    const std::vector<std::string> named{"https://Files.Example", "http://127.0.0.1:8080/base?query",
                                         "http://pages.example:80", "http://[::1]:9000"};
    for (const char* url : {"https://files.example/a?b", "https://FILES.EXAMPLE:443/", "wss://files.example/socket",
                            "http://127.0.0.1:8080/", "http://127.1:8080/x", "http://0x7f000001:8080",
                            "ws://127.0.0.1:8080/", "http://pages.example/", "http://[0:0::1]:9000/"}) {
        EXPECT_TRUE(isNamedOrigin(url, named)) << url;
    }
    for (const char* url :
         {"http://files.example/", "https://files.example:8443/", "https://files.example.org/",
          "wss://files.example:8443/", "http://127.0.0.1/", "http://127.0.0.1:8081/", "https://127.0.0.1:8080/",
          "http://127.0.0.2:8080/", "http://pages.example:8080/", "https://pages.example/", "http://[::1]:9001/",
          "http://[::2]:9000/", "", "/relative", "file:///etc/passwd", "ftp://files.example/", "127.0.0.1:8080"}) {
        EXPECT_FALSE(isNamedOrigin(url, named)) << url;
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
