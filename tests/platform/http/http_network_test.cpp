#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/run_loop.h"
#include "platform/http/http_client.h"
#include "platform/http/network_overrides.h"
#include "support/own_network.h"
#include "support/process.h"
#include "support/stage.h"
#include "support/temporary_home.h"
#include "support/test_site.h"

namespace nv::platform {
namespace {

using Kind = HttpError::Kind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kWeb = "10.77.0.1";
constexpr const char* kProxied = "10.77.0.2";
constexpr const char* kProxy = "10.77.0.3";
constexpr const char* kDirect = "10.77.0.4";
constexpr const char* kDeadIpv4 = "10.77.0.9";
/// Where nothing listens, so that a connection is refused at once.
constexpr const char* kRefusing = "10.77.0.8";
constexpr const char* kNameServer = "10.77.0.53";
constexpr const char* kDeadIpv6 = "2001:db8::dead";
constexpr const char* kLiveIpv6 = "fd00::77";
/// Public, as far as the request knows: a page may reach it.
constexpr const char* kPublic = "11.77.0.1";

/// Far longer than any row takes, and far shorter than a dead address costs when it is waited for.
constexpr std::chrono::seconds kPatience{15};

/// The IDNA form of 例子.中国.
constexpr const char* kAsciiName = "xn--fsqu00a.xn--fiqs8s";

std::string portOf(const std::string& address) {
    return address.substr(address.rfind(':') + 1);
}

/// Counts the connections that are begun to an IPv4 address: the first packets of their handshakes.
class ConnectionsBegun {
public:
    explicit ConnectionsBegun(const std::string& host)
        : socket_(socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ALL))) {
        EXPECT_GE(socket_, 0);
        inet_pton(AF_INET, host.c_str(), &address_);
    }
    ~ConnectionsBegun() { close(socket_); }
    ConnectionsBegun(const ConnectionsBegun&) = delete;
    ConnectionsBegun& operator=(const ConnectionsBegun&) = delete;

    /// Those since the last call.
    int count() const {
        int count = 0;
        unsigned char packet[1 << 16];
        sockaddr_ll from{};
        socklen_t length = sizeof from;
        for (; recvfrom(socket_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &length) >= 0;
             length = sizeof from) {
            const auto* head = reinterpret_cast<const iphdr*>(packet);
            const auto* tcp = reinterpret_cast<const tcphdr*>(packet + head->ihl * 4);
            count += from.sll_pkttype == PACKET_OUTGOING && from.sll_protocol == htons(ETH_P_IP) &&
                     head->daddr == address_.s_addr && head->protocol == IPPROTO_TCP && tcp->syn && !tcp->ack;
        }
        return count;
    }

private:
    int socket_;
    in_addr address_{};
};

/// A web proxy, as a company's or a school's, that knows a name that no name server does. It tunnels CONNECT to its
/// own table of names and answers a plain request itself, and logs the first line of each.
class TestProxy {
public:
    explicit TestProxy(std::map<std::string, std::string> names) : names_(std::move(names)) {
        const sockaddr_storage address = test::socketAddress(kProxy, 0);
        listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), test::lengthOf(address)), 0);
        EXPECT_EQ(listen(listening_, SOMAXCONN), 0);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(listening_, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = ntohs(bound.sin_port);
        threads_.emplace_back([this] { acceptAll(); });
    }
    ~TestProxy() {
        isStopping_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
        close(listening_);
    }
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    int port() const { return port_; }

    std::vector<std::string> asked() const {
        const std::scoped_lock lock(mutex_);
        return asked_;
    }

private:
    static constexpr int kPollMilliseconds = 50;

    void acceptAll() {
        std::vector<std::thread> connections;
        while (!isStopping_) {
            pollfd ready{.fd = listening_, .events = POLLIN};
            if (poll(&ready, 1, kPollMilliseconds) == 1) {
                const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                connections.emplace_back([this, client] { serve(client); });
            }
        }
        for (std::thread& connection : connections) {
            connection.join();
        }
    }

    void serve(int client) {
        std::string head;
        char bytes[4096];
        while (head.find("\r\n\r\n") == std::string::npos && !isStopping_) {
            pollfd ready{.fd = client, .events = POLLIN};
            if (poll(&ready, 1, kPollMilliseconds) == 1) {
                const auto taken = recv(client, bytes, sizeof bytes, 0);
                if (taken <= 0) {
                    break;
                }
                head.append(bytes, taken);
            }
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        {
            const std::scoped_lock lock(mutex_);
            asked_.push_back(line);
        }
        if (line.starts_with("CONNECT ")) {
            tunnel(client, line.substr(8, line.find(' ', 8) - 8));
        } else {
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 14\r\nConnection: close\r\n\r\nfrom the proxy";
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        close(client);
    }

    void tunnel(int client, const std::string& authority) {
        const std::string host = authority.substr(0, authority.rfind(':'));
        const int port = std::stoi(authority.substr(authority.rfind(':') + 1));
        const auto known = names_.find(host);
        const sockaddr_storage address = test::socketAddress(known == names_.end() ? host : known->second, port);
        const int server = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(server, reinterpret_cast<const sockaddr*>(&address), test::lengthOf(address)) != 0) {
            const std::string reply = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(server);
            return;
        }
        const std::string reply = "HTTP/1.1 200 Connection established\r\n\r\n";
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        pollfd ends[] = {{.fd = client, .events = POLLIN}, {.fd = server, .events = POLLIN}};
        char bytes[1 << 14];
        for (bool isOpen = true; isOpen && !isStopping_;) {
            if (poll(ends, 2, kPollMilliseconds) <= 0) {
                continue;
            }
            for (int index = 0; index < 2 && isOpen; ++index) {
                if (ends[index].revents != 0) {
                    const auto taken = recv(ends[index].fd, bytes, sizeof bytes, 0);
                    isOpen = taken > 0 && send(ends[1 - index].fd, bytes, taken, MSG_NOSIGNAL) == taken;
                }
            }
        }
        close(server);
    }

    std::map<std::string, std::string> names_;
    int listening_ = -1;
    int port_ = 0;
    std::atomic<bool> isStopping_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
    std::vector<std::thread> threads_;
};

/// The addresses that the system's resolver gives for a name, in its order.
std::vector<std::string> resolved(const std::string& name) {
    addrinfo hints{.ai_flags = AI_ADDRCONFIG, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return addresses;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* bytes = entry->ai_family == AF_INET6
                                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr)
                                : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr);
        inet_ntop(entry->ai_family, bytes, text, sizeof text);
        addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

/// The system's name table, name server and proxy settings as the player's machine has them, on a network of the
/// test's own, where its servers have addresses of their own, in a copy of the test with a mount namespace of its own
/// too.
class HttpClientOnItsOwnNetworkTest : public testing::Test {
protected:
    void SetUp() override {
        if (test::isOnOwnNetwork()) {
            makeNetwork();
            return;
        }
        test::runOnOwnNetworkElsewhere({"--mount"});
        hasRunInside_ = !IsSkipped();
    }

    bool hasRunElsewhere() const { return hasRunInside_; }

    /// The rows' requests at once, and what each came to, in their order.
    std::vector<HttpResult> fetchAll(const std::vector<HttpRequest>& requests) {
        // Shared with the completions, which a request that never ends runs after the test.
        const auto results = std::make_shared<std::vector<std::optional<HttpResult>>>(requests.size());
        for (std::size_t index = 0; index < requests.size(); ++index) {
            sendHttpRequest(requests[index],
                            [results, index](const HttpResult& result) { (*results)[index] = result; });
        }
        EXPECT_TRUE(test::eventually(
            [&] {
                ManualClock::drain();
                return std::ranges::all_of(*results, [](const auto& result) { return result.has_value(); });
            },
            kPatience));
        std::vector<HttpResult> taken;
        for (const auto& result : *results) {
            taken.push_back(result.value_or(HttpResult{.error = HttpError{Kind::TimedOut, "no answer in the test"}}));
        }
        return taken;
    }

    HttpResult fetch(const HttpRequest& request) { return fetchAll({request}).at(0); }

    static std::string bodyOf(const HttpResult& result) {
        return result.error ? "error: " + result.error->description : result.body;
    }

private:
    void makeNetwork() {
        const std::string addIpv4 = "ip address add dev lo ";
        const std::string addIpv6 = "ip -6 address add nodad dev lo ";
        std::string commands = "ip link set lo up";
        for (const char* address : {kWeb, kProxied, kProxy, kDirect, kDeadIpv4, kRefusing, kNameServer, kPublic}) {
            commands += " && " + addIpv4 + address + "/32";
        }
        for (const char* address : {kDeadIpv6, kLiveIpv6}) {
            commands += " && " + addIpv6 + address + "/128";
        }
        ASSERT_EQ(std::system(commands.c_str()), 0) << commands;
        const auto writeOver = [&](const std::string& system, const std::string& text) {
            const std::string name = std::filesystem::path(system).filename();
            folder_.write(name, text);
            const std::string mount = "mount --bind '" + (folder_.path() / name).string() + "' " + system;
            ASSERT_EQ(std::system(mount.c_str()), 0) << mount;
        };
        writeOver("/etc/nsswitch.conf", "hosts: files dns\n");
        // As the standard has it, which puts IPv4 between a global and a unique-local IPv6 address.
        writeOver("/etc/gai.conf",
                  "precedence ::1/128 50\nprecedence ::/0 40\nprecedence ::ffff:0:0/96 35\nprecedence fc00::/7 3\n");
        writeOver("/etc/resolv.conf", std::string("nameserver ") + kNameServer + "\noptions timeout:1 attempts:1\n");
        std::string hosts;
        for (const char* name : {"a.test", "c.test", "www.shop.test", "api.shop.test", kAsciiName}) {
            hosts += std::string(kWeb) + " " + name + "\n";
        }
        hosts += std::string(kProxy) + " proxy.test\n" + kDirect + " direct.test\n";
        hosts += std::string(kDeadIpv6) + " far-proxy.test\n" + kProxy + " far-proxy.test\n";
        hosts += std::string(kPublic) + " pub-a.test pub-c.test printer.local\n";
        hosts += std::string(kDeadIpv6) + " dead6.test\n" + kWeb + " dead6.test\n";
        hosts += std::string(kDeadIpv4) + " dead4.test\n" + kLiveIpv6 + " dead4.test\n";
        hosts += std::string(kRefusing) + " refusing.test\n" + kWeb + " refusing.test\n";
        writeOver("/etc/hosts", hosts);
    }

    test::TemporaryFolder folder_;
    bool hasRunInside_ = false;

protected:
    test::Stage stage_;
};

TEST_F(HttpClientOnItsOwnNetworkTest, KeepsCookiesByTheNameThatTheRequestWasMadeTo) {
    if (hasRunElsewhere()) {
        return;
    }
    test::TestSite web(test::LoopbackHost{kWeb});
    test::TestSite page(test::LoopbackHost{kPublic});
    for (test::TestSite* site : {&web, &page}) {
        // Set by a redirect's reply, which is seen as any other.
        site->serve("/a", {.status = 302, .location = "/landed", .headers = {{"Set-Cookie", "seen=a; Path=/"}}});
        site->serve("/c", {.headers = {{"Set-Cookie", "seen=c; Path=/"}}});
        site->serve("/landed", {});
        site->serve("/look", {});
    }
    web.serve("/shop", {.headers = {{"Set-Cookie", "shop=1; Domain=shop.test; Path=/"}}});
    const std::string at = ":" + portOf(web.address());
    const std::string pageAt = ":" + portOf(page.address());
    // A page's requests through the bridge, kept off the player's network, are judged by address as well.
    const auto fromPage = [](std::string url) {
        return HttpRequest{.url = std::move(url), .localNetworkOrigins = std::vector<std::string>{}};
    };
    for (const HttpRequest& request :
         {HttpRequest{.url = "http://a.test" + at + "/a"}, HttpRequest{.url = "http://c.test" + at + "/c"},
          HttpRequest{.url = "http://www.shop.test" + at + "/shop"}, fromPage("http://pub-a.test" + pageAt + "/a"),
          fromPage("http://pub-c.test" + pageAt + "/c")}) {
        EXPECT_TRUE(fetch(request).isSuccess()) << request.url;
    }
    fetchAll({{.url = "http://a.test" + at + "/look"},
              {.url = "http://c.test" + at + "/look"},
              {.url = "http://api.shop.test" + at + "/look"},
              fromPage("http://pub-a.test" + pageAt + "/look"),
              fromPage("http://pub-c.test" + pageAt + "/look")});
    std::map<std::string, std::string> cookies;
    for (const test::TestSite* site : {&web, &page}) {
        for (const auto& request : site->requestsFor("/look")) {
            cookies[request.header("host")] = request.header("cookie");
        }
    }
    EXPECT_EQ(cookies, (std::map<std::string, std::string>{{"a.test" + at, "seen=a"},
                                                           {"c.test" + at, "seen=c"},
                                                           {"api.shop.test" + at, "shop=1"},
                                                           {"pub-a.test" + pageAt, "seen=a"},
                                                           {"pub-c.test" + pageAt, "seen=c"}}));
}

TEST_F(HttpClientOnItsOwnNetworkTest, NamesTheHostInItsAsciiFormAndRefusesALinkLocalNameToAPage) {
    if (hasRunElsewhere()) {
        return;
    }
    test::TestSite web(test::LoopbackHost{kWeb});
    web.serve("/", {});
    test::TestSite page(test::LoopbackHost{kPublic});
    page.serve("/", {.body = "the printer's page"});
    const std::string at = ":" + portOf(web.address());
    const std::string pageAt = ":" + portOf(page.address());
    page.redirect("/printer", "http://printer.local" + pageAt + "/");

    for (const HttpResult& result :
         fetchAll({{.url = "http://例子.中国" + at + "/"}, {.url = "http://user:secret@a.test" + at + "/"}})) {
        EXPECT_EQ(bodyOf(result), "");
    }
    std::vector<std::string> hosts;
    for (const auto& request : web.requestsFor("/")) {
        hosts.push_back(request.header("host"));
    }
    EXPECT_THAT(hosts, testing::UnorderedElementsAre(kAsciiName + at, "a.test" + at));

    // Only the player's network answers for such a name, whatever a name table says.
    for (const std::string& url : {"http://printer.local" + pageAt + "/", "http://printer.local." + pageAt + "/",
                                   "http://pub-a.test" + pageAt + "/printer"}) {
        const HttpResult result = fetch({.url = url, .localNetworkOrigins = std::vector<std::string>{}});
        EXPECT_EQ(bodyOf(result), "error: the host is on the player's own network") << url;
    }
    EXPECT_THAT(page.requestsFor("/"), IsEmpty());
}

TEST_F(HttpClientOnItsOwnNetworkTest, GoesPastADeadAddressToTheNext) {
    if (hasRunElsewhere()) {
        return;
    }
    test::TestSite behindIpv6(test::LoopbackHost{kWeb});
    test::TestSite behindIpv4(test::LoopbackHost{kLiveIpv6});
    const int ipv6Port = std::stoi(portOf(behindIpv6.address()));
    const int ipv4Port = std::stoi(portOf(behindIpv4.address()));
    const test::DeadAddress deadIpv6(kDeadIpv6, ipv6Port);
    const test::DeadAddress deadIpv4(kDeadIpv4, ipv4Port);
    ASSERT_THAT(resolved("dead6.test"), ElementsAre(kDeadIpv6, kWeb));
    ASSERT_THAT(resolved("dead4.test"), ElementsAre(kDeadIpv4, kLiveIpv6));
    for (test::TestSite* site : {&behindIpv6, &behindIpv4}) {
        site->serve("/", {.body = "reached"});
        site->serve("/form", {.body = "taken"});
    }

    const ConnectionsBegun refused(kRefusing);
    const std::string toIpv6 = ":" + std::to_string(ipv6Port);
    const std::string toIpv4 = ":" + std::to_string(ipv4Port);

    const auto began = std::chrono::steady_clock::now();
    const auto results = fetchAll({
        {.url = "http://dead6.test" + toIpv6 + "/", .timeout = 10},
        {.url = "http://dead4.test" + toIpv4 + "/", .timeout = 10},
        HttpRequest::form("http://dead6.test" + toIpv6 + "/form", {{"once", "1"}}),
        HttpRequest::form("http://dead4.test" + toIpv4 + "/form", {{"once", "1"}}),
        {.url = "http://refusing.test" + toIpv6 + "/"},
    });
    const int refusedTimes = refused.count();
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(bodyOf(results.at(0)), "reached");
    EXPECT_EQ(bodyOf(results.at(1)), "reached");
    EXPECT_EQ(bodyOf(results.at(2)), "taken");
    EXPECT_EQ(bodyOf(results.at(3)), "taken");
    EXPECT_EQ(bodyOf(results.at(4)), "reached");
    // As when the system connects by name, and far below the time that a dead address is tried for.
    EXPECT_LT(took, std::chrono::seconds(3));
    // A form is never sent twice.
    EXPECT_EQ(behindIpv6.requestsFor("/form").size(), 1U);
    EXPECT_EQ(behindIpv4.requestsFor("/form").size(), 1U);
    EXPECT_EQ(refusedTimes, 1);
    // Nor again by the next request, which goes where the first found the host.
    EXPECT_EQ(bodyOf(fetch({.url = "http://refusing.test" + toIpv6 + "/"})), "reached");
    EXPECT_EQ(refused.count(), 0);
}

TEST_F(HttpClientOnItsOwnNetworkTest, GoesByNameThroughThePlayersProxyButToTheHostsKeptFromIt) {
    if (hasRunElsewhere()) {
        return;
    }
    test::TestSite proxied("proxied.test", test::LoopbackHost{kProxied});
    proxied.serve("/", {.body = "through the proxy"});
    test::TestSite direct(test::LoopbackHost{kDirect});
    direct.serve("/", {.body = "direct"});
    overrideNetwork({.trustRoot = proxied.trustRoot()});
    const TestProxy proxy(std::map<std::string, std::string>{{"proxied.test", kProxied}});
    // The proxy by its name, which the name table knows.
    const std::string proxyUrl = "http://proxy.test:" + std::to_string(proxy.port());
    setenv("https_proxy", proxyUrl.c_str(), 1);
    setenv("http_proxy", proxyUrl.c_str(), 1);
    setenv("no_proxy", "direct.test", 1);
    const std::string proxiedUrl = "https://proxied.test:" + portOf(proxied.address()) + "/";

    const auto results = fetchAll({{.url = proxiedUrl},
                                   {.url = "http://direct.test:" + portOf(direct.address()) + "/"},
                                   {.url = "http://proxied.test:8080/plain"}});
    EXPECT_EQ(bodyOf(results.at(0)), "through the proxy");
    EXPECT_EQ(bodyOf(results.at(1)), "direct");
    EXPECT_EQ(bodyOf(results.at(2)), "from the proxy");
    EXPECT_THAT(proxy.asked(),
                testing::UnorderedElementsAre(HasSubstr("CONNECT proxied.test:" + portOf(proxied.address())),
                                              HasSubstr("GET http://proxied.test:8080/plain")));
    std::vector<std::string> hosts;
    for (const auto& request : proxied.requestsFor("/")) {
        hosts.push_back(request.header("host"));
    }
    EXPECT_THAT(hosts, ElementsAre("proxied.test:" + portOf(proxied.address())));

    // A page's request is judged by the address that the name has, which this name has nowhere but at the proxy.
    EXPECT_EQ(bodyOf(fetch({.url = proxiedUrl, .localNetworkOrigins = std::vector<std::string>{}})),
              "error: the host was not found");

    // A form, which Qt would start in a later turn than it takes it, and a request elsewhere made right after it each
    // go their own way.
    const std::string proxyAt = "http://" + std::string(kProxy) + ":" + std::to_string(proxy.port());
    setenv("http_proxy", proxyAt.c_str(), 1);
    setenv("no_proxy", kDirect, 1);
    const std::size_t before = proxy.asked().size();
    const auto mixed =
        fetchAll({HttpRequest::form("http://proxied.test:8080/form", {{"once", "1"}}), {.url = direct.url("/")}});
    EXPECT_EQ(bodyOf(mixed.at(0)), "from the proxy");
    EXPECT_EQ(bodyOf(mixed.at(1)), "direct");
    const std::vector<std::string> asked = proxy.asked();
    EXPECT_THAT(std::vector(asked.begin() + static_cast<std::ptrdiff_t>(before), asked.end()),
                ElementsAre(HasSubstr("POST http://proxied.test:8080/form")));

    // The proxy past a dead address of its own.
    const test::DeadAddress deadProxy(kDeadIpv6, proxy.port());
    const std::string farProxyUrl = "http://far-proxy.test:" + std::to_string(proxy.port());
    setenv("https_proxy", farProxyUrl.c_str(), 1);
    EXPECT_EQ(bodyOf(fetch({.url = proxiedUrl, .timeout = 10})), "through the proxy");
}

TEST_F(HttpClientOnItsOwnNetworkTest, FollowsAProxyScriptAtOnceOrFailsSoonWhereItsHostNeverAnswers) {
    if (hasRunElsewhere()) {
        return;
    }
    test::TestSite direct(test::LoopbackHost{kDirect});
    direct.serve("/", {.body = "direct"});
    test::TestSite scripts(test::LoopbackHost{kWeb});
    // Sends every request direct, whatever runs it.
    scripts.serve("/proxy.pac", {.body = "function FindProxyForURL(url, host) { return 'DIRECT'; }",
                                 .mediaType = "application/x-ns-proxy-autoconfig"});
    scripts.serve("/silent.pac", {.delivery = sandbox::ServiceReply::Delivery::Never});
    const std::string port = portOf(scripts.address());
    const test::DeadAddress dead(kDeadIpv4, std::stoi(port));
    constexpr char kGivenUp[] = "the player's proxy was not found within";
    struct Row {
        const char* name;
        std::string script;
        bool isAnswered;
    };
    const Row rows[] = {
        {"refuses", std::string("http://") + kRefusing + ":" + port + "/proxy.pac", true},
        {"is not found", "http://nowhere.test:" + port + "/proxy.pac", true},
        {"serves it", scripts.url("/proxy.pac"), true},
        {"takes the request and never answers", scripts.url("/silent.pac"), false},
        {"drops every packet", std::string("http://") + kDeadIpv4 + ":" + port + "/proxy.pac", false},
    };
    for (const Row& row : rows) {
        setenv("http_proxy", ("pac+" + row.script).c_str(), 1);
        testing::internal::CaptureStderr();
        const auto began = std::chrono::steady_clock::now();
        const std::vector<HttpResult> results = fetchAll({{.url = direct.url("/")}, {.url = direct.url("/")}});
        const auto took = std::chrono::steady_clock::now() - began;
        const std::string log = testing::internal::GetCapturedStderr();
        for (const HttpResult& result : results) {
            EXPECT_EQ(bodyOf(result), row.isAnswered ? "direct" : "error: the player's proxy was not found")
                << row.name;
        }
        // Far below the few seconds that a look-up has, or soon after them.
        EXPECT_LT(took, row.isAnswered ? std::chrono::seconds(3) : std::chrono::seconds(10)) << row.name;
        // One line for the requests that waited together.
        if (row.isAnswered) {
            EXPECT_EQ(log, "") << row.name;
        } else {
            EXPECT_THAT(log, HasSubstr(kGivenUp)) << row.name;
            EXPECT_EQ(std::ranges::count(log, '\n'), 1) << row.name << log;
        }
    }
}

TEST_F(HttpClientOnItsOwnNetworkTest, AsksTheNameServerOnceForRequestsToOneName) {
    if (hasRunElsewhere()) {
        return;
    }
    // A name server that takes every question and answers none.
    const test::Listening nameServer(SOCK_DGRAM, kNameServer, 53);
    resolved("another.silent.test");
    const int forOneLookUp = nameServer.arrivals();
    ASSERT_GT(forOneLookUp, 0);

    const HttpRequest request{.url = "http://silent.test/"};
    for (const auto& result : fetchAll({request, request, request, request})) {
        EXPECT_THAT(result.error, testing::Optional(testing::Field(&HttpError::kind, Kind::Network)));
    }
    EXPECT_EQ(nameServer.arrivals(), forOneLookUp);
    // Nor at once again, for a request that follows.
    EXPECT_FALSE(fetch(request).isSuccess());
    EXPECT_EQ(nameServer.arrivals(), 0);
}

}  // namespace
}  // namespace nv::platform
