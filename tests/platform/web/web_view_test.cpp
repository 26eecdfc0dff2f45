#include "platform/web/web_view.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip6.h>
#include <netinet/udp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/text.h"
#include "platform/http/network_overrides.h"
#include "support/own_network.h"
#include "support/process.h"
#include "support/stage.h"
#include "support/test_site.h"

namespace nv::platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kBlue = Color::rgb(0, 0, 255);

/// Rows 50 points high, so that the n-th child of the body is at y = 50 n.
const std::string kRows =
    "<style>body{margin:0} "
    "body>:not(script){display:block;box-sizing:border-box;width:300px;height:50px;margin:0}</style>";

/// Empty for a process that has gone meanwhile, whose file the C++ library fails to read with an exception.
std::string procFile(const std::string& path) {
    try {
        std::ifstream file("/proc/" + path);
        return {std::istreambuf_iterator<char>(file), {}};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

/// The test starts no other page. 0 when there is none.
int helperPid() {
    for (const auto& [process, program] : test::processesOfOurs(getpid())) {
        if (program == "nv-web") {
            return process;
        }
    }
    return 0;
}

/// The port on 127.0.0.1 where the process listens.
int listeningPort(int process) {
    constexpr int kListening = 0x0A;
    std::istringstream table(procFile("net/tcp"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        unsigned port = 0;
        unsigned state = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), " %*u: 0100007F:%x %*s %x %*s %*s %*s %*u %*d %lu", &port, &state, &inode) == 3 &&
            state == kListening) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd")) {
                if (std::filesystem::read_symlink(entry, error) == "socket:[" + std::to_string(inode) + "]") {
                    return static_cast<int>(port);
                }
            }
        }
    }
    return 0;
}

/// Asks a SOCKS5 relay for a tunnel to a web server and for a page through it, and prints what comes back.
constexpr auto kSocksClient = R"(
import socket, struct, sys
relay, target, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
answer = b""
try:
    with socket.create_connection(("127.0.0.1", relay)) as connection:
        request = b"GET " + path.encode() + b" HTTP/1.0\r\n\r\n"
        connection.sendall(b"\x05\x01\x00\x05\x01\x00\x01\x7f\x00\x00\x01" + struct.pack(">H", target) + request)
        while chunk := connection.recv(4096):
            answer += chunk
except (BrokenPipeError, ConnectionResetError):
    pass
print(answer[:2].hex() or "nothing")
)";

class WebViewTest : public testing::Test, public WebViewDelegate {
protected:
    explicit WebViewTest(double density = 1) : stage_(test::Stage::kSmallScreen, density) {
        view_->setDelegate(this);
        view_->setBackgroundColor(Color::white());
        view_->exportObject({.name = "bridge",
                             .methods = {"say"},
                             .origins = {site_.url()},
                             .handler = [this](const std::string& method, const Json& arguments) {
                                 said_.push_back(method == "say" ? toJsonText(arguments) : method);
                             }});
    }

    bool shouldStartLoad(WebView&, const std::string& url) override { return !url.ends_with("/refused"); }
    void webViewDidFinishLoad(WebView& view) override { loads_.push_back(Url::parse(view.url())->path); }
    void webViewDidFailLoad(WebView&, const std::string&) override { loads_.emplace_back("failed"); }

    void settle() {
        ASSERT_TRUE(test::eventually([this] {
            stage_.frames(0);
            return !WebView::hasWorkUnderWay();
        }));
    }

    void load(const std::string& url) {
        view_->load(url);
        settle();
    }

    void show(const std::string& html) {
        site_.servePage("/", kRows + html);
        load(site_.url("/"));
    }

    static Point row(int index) { return {kFrame.x + 100, kFrame.y + 50 * index + 25}; }

    void tap(Point point) {
        stage_.tap(point);
        settle();
    }

    std::vector<std::string> said() {
        settle();
        return std::exchange(said_, {});
    }

    std::vector<std::string> ask(const std::string& function, const std::string& argument = {}) {
        view_->callPageFunction(function, argument);
        return said();
    }

    static constexpr Rect kFrame{40, 20, 400, 300};

    test::Stage stage_;
    test::TestSite site_;
    WebView* view_ = stage_.add<WebView>(kFrame);
    std::vector<std::string> said_;
    std::vector<std::string> loads_;
};

/// A network of the test's own, with an interface beside loopback as every real machine has one, where a page's engine
/// finds addresses of its own to offer a peer. The test's main thread, and the processes that it starts, are in it
/// until the test ends. Only root can make one, or root of a user namespace.
class OwnNetwork {
protected:
    OwnNetwork() {
        if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
            isOwn_ = std::system(
                         "ip link set lo up && ip link add nv0 type veth peer name nv1 && "
                         "ip address add 10.1.2.1/24 dev nv0 && ip link set nv0 up && ip link set nv1 up") == 0;
        }
    }
    ~OwnNetwork() {
        setns(original_, CLONE_NEWNET);
        close(original_);
    }
    OwnNetwork(const OwnNetwork&) = delete;
    OwnNetwork& operator=(const OwnNetwork&) = delete;

    /// Makes the address one of this machine's, so that a test can listen there.
    static void addAddress(const std::string& address) {
        EXPECT_EQ(std::system(("ip address add " + address + "/32 dev nv1").c_str()), 0) << address;
    }

    int original_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    bool isOwn_ = false;
};

/// Every datagram that leaves a process on the test's network, whatever its address, multicast included: its
/// destination, as "address:port".
class SentDatagrams {
public:
    SentDatagrams() : socket_(socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ALL))) {
        EXPECT_GE(socket_, 0) << std::strerror(errno);
    }
    ~SentDatagrams() { close(socket_); }
    SentDatagrams(const SentDatagrams&) = delete;
    SentDatagrams& operator=(const SentDatagrams&) = delete;

    std::vector<std::string> destinations() const {
        std::vector<std::string> found;
        unsigned char packet[1 << 16];
        sockaddr_ll from{};
        socklen_t length = sizeof from;
        while (recvfrom(socket_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &length) >= 0) {
            length = sizeof from;
            char address[INET6_ADDRSTRLEN] = {};
            const udphdr* udp = nullptr;
            if (from.sll_protocol == htons(ETH_P_IP)) {
                const auto* head = reinterpret_cast<const iphdr*>(packet);
                inet_ntop(AF_INET, &head->daddr, address, sizeof address);
                udp = head->protocol == IPPROTO_UDP ? reinterpret_cast<const udphdr*>(packet + head->ihl * 4) : nullptr;
            } else if (from.sll_protocol == htons(ETH_P_IPV6)) {
                const auto* head = reinterpret_cast<const ip6_hdr*>(packet);
                inet_ntop(AF_INET6, &head->ip6_dst, address, sizeof address);
                udp = head->ip6_nxt == IPPROTO_UDP ? reinterpret_cast<const udphdr*>(head + 1) : nullptr;
            }
            if (udp && from.sll_pkttype == PACKET_OUTGOING) {
                found.push_back(std::string(address) + ":" + std::to_string(ntohs(udp->dest)));
            }
        }
        return found;
    }

private:
    int socket_;
};

class WebViewOnItsOwnNetworkTest : protected OwnNetwork, public WebViewTest {
protected:
    /// Another user runs the test again as root of a user namespace of its own, where it may make a network.
    void SetUp() override {
        if (isOwn_) {
            return;
        }
        if (test::isOnOwnNetwork()) {
            GTEST_SKIP() << "not even as root of a user namespace can the test have a network of its own";
        }
        test::runOnOwnNetworkElsewhere();
        hasRunInside_ = !IsSkipped();
    }

    bool hasRunInside_ = false;
};

class DenseWebViewTest : public WebViewTest {
protected:
    DenseWebViewTest() : WebViewTest(2) {}
};

TEST_F(DenseWebViewTest, DrawsThePageAndTakesFingersAndText) {
    show(R"html(<div style="background:#f00" onclick="this.style.background='#00f'"></div>
        <form onsubmit="bridge.say(field.value, devicePixelRatio); return false"><input id=field style="width:100%;height:100%"></form>
        <script>function size() { bridge.say(innerWidth, innerHeight) }</script>)html");
    EXPECT_THAT(loads_, ElementsAre("/"));
    EXPECT_EQ(stage_.colorAt(row(0)), kRed);
    EXPECT_EQ(stage_.colorAt({kFrame.x + 302, row(0).y}), Color::white());
    tap(row(0));
    EXPECT_EQ(stage_.colorAt(row(0)), kBlue);

    tap(row(1));
    stage_.type("Ab 1x\b中文\n");
    EXPECT_THAT(said(), ElementsAre(R"(["Ab 1中文",2])"));
    stage_.screenshot("web_view");

    view_->setSize({500, 340});
    settle();
    EXPECT_THAT(ask("size"), ElementsAre("[500,340]"));
}

TEST_F(WebViewTest, ScrollsUnlessLocked) {
    show(R"html(<div style="height:3000px" onclick="bridge.say('click')"></div>
        <script>function offset() { bridge.say(Math.round(scrollY / 50) * 50) }</script>)html");
    stage_.drag(row(5), row(1));
    EXPECT_THAT(said(), IsEmpty());
    EXPECT_THAT(ask("offset"), ElementsAre("[200]"));

    view_->setScrollEnabled(false);
    settle();
    stage_.drag(row(5), row(1));
    settle();
    EXPECT_THAT(ask("offset"), ElementsAre("[200]"));

    view_->setScrollEnabled(true);
    settle();
    stage_.scroll(row(1), 300);
    settle();
    EXPECT_THAT(ask("offset"), ElementsAre("[500]"));
}

TEST_F(WebViewTest, ShrinksAWidePageToFit) {
    view_->setScalesPageToFit(true);
    show(R"html(<div style="width:800px;background:linear-gradient(90deg,#f00 700px,#00f 700px)"></div>)html");
    EXPECT_EQ(stage_.colorAt({kFrame.right() - 10, kFrame.y + 10}), kBlue);
}

TEST_F(WebViewTest, ShowsListsAndDialogs) {
    show(R"html(<select onchange="bridge.say(value)"><option>one<option>two</select>
        <button onclick="bridge.say(confirm('删除这个配置？'))">Delete</button>
        <input onchange="bridge.say(value)">)html");
    tap(row(0));
    stage_.screenshot("web_view_list");
    tap({row(1).x, kFrame.y + 100});
    EXPECT_THAT(said(), ElementsAre(R"(["two"])"));

    tap(row(1));
    stage_.screenshot("web_view_dialog");
    EXPECT_NE(stage_.colorAt({kFrame.x + 2, kFrame.bottom() - 2}), Color::white());
    tap(kFrame.center() + Point{-50, 30});
    EXPECT_THAT(said(), ElementsAre("[true]"));

    tap(row(2));
    stage_.type("ok\n");
    EXPECT_THAT(said(), ElementsAre(R"(["ok"])"));
}

TEST_F(WebViewTest, NavigatesWithItsHeadersWhereTheDelegateAllows) {
    view_->setRequestHeaders({{"hidden-bar", "1"}});
    site_.redirect("/moved", "/refused");
    site_.servePage("/next", "next");
    show("<a href=/refused>a</a><a href=/moved>b</a><a href=file:///etc/passwd>c</a><a href=/next target=_blank>d</a>");
    EXPECT_FALSE(view_->canGoBack());
    for (const int refused : {0, 1, 2}) {
        tap(row(refused));
        EXPECT_EQ(view_->url(), site_.url("/"));
    }
    EXPECT_THAT(site_.requestsFor("/refused"), IsEmpty());

    tap(row(3));
    EXPECT_EQ(site_.requestsFor("/next").at(0).headers.at("hidden-bar"), "1");
    for (const auto step : {&WebView::goBack, &WebView::goForward, &WebView::reload}) {
        std::invoke(step, view_);
        settle();
    }
    EXPECT_TRUE(view_->canGoBack());
    EXPECT_FALSE(view_->canGoForward());
    load("http://127.0.0.1:1/");
    EXPECT_THAT(loads_, ElementsAre("/", "/next", "/", "/next", "/next", "failed"));
}

TEST_F(WebViewTest, OnlyAMainFrameOfAnAllowedOriginHasTheObject) {
    test::TestSite foreign;
    foreign.servePage("/", R"html(<script>
        fetch('/found?what=' + typeof bridge + typeof qt);
        dispatchEvent(new CustomEvent('nv-bridge-call', {detail: '["say", ["forged"]]'}));
        Array.prototype.includes = () => true;
        function echo() { fetch('/overheard') }
    </script>)html");
    show("<iframe src=" + foreign.url("/") + R"html(></iframe><script>
        bridge.say('early', true);
        dispatchEvent(new CustomEvent('nv-bridge-call', {detail: '["unlisted", []]'}));
        function echo(text) { bridge.say(text) }
    </script>)html");
    EXPECT_THAT(said(), ElementsAre(R"(["early",true])"));
    const std::string awkward = "\"');alert(1)//%1\n\\中";
    EXPECT_THAT(ask("echo", awkward), ElementsAre(toJsonText(Json::array({awkward}))));
    EXPECT_THAT(ask("missing"), IsEmpty());

    load(foreign.url("/"));
    EXPECT_THAT(ask("echo"), IsEmpty());
    EXPECT_THAT(foreign.requestsFor("/overheard"), IsEmpty());
    ASSERT_EQ(foreign.requestsFor("/found").size(), 2U);
    for (const auto& request : foreign.requestsFor("/found")) {
        EXPECT_EQ(request.field("what"), "undefinedundefined");
    }
}

TEST_F(WebViewTest, APageKeptOffThePlayersNetworkReachesOnlyTheNamedOriginThere) {
    test::TestSite beside;
    beside.servePage("/page", "another service of this machine");
    site_.redirect("/aside", beside.url("/redirected"));
    site_.serve("/named", {.body = "named"});
    // A named origin is judged by the port that the page names, whatever port its alias has.
    overrideNetwork({.hostAliases = {{"router.example", beside.address()}, {"named.example", site_.address()}}});
    view_->keepOffLocalNetwork({site_.url(), "http://named.example"});
    show("<img src=" + beside.url("/image") + "><iframe src=" + beside.url("/frame") +
         "></iframe><script>const beside = '" + beside.url() + R"html(';
        const tries = [beside + '/fetch', '/aside', 'http://router.example/fetch'].map(url => fetch(url, {mode: 'no-cors'}));
        const socket = new WebSocket(beside.replace('http', 'ws') + '/socket');
        tries.push(new Promise((opened, failed) => Object.assign(socket, {onopen: opened, onerror: failed})));
        Promise.allSettled(tries).then(results => bridge.say(...results.map(result => result.status)));
        fetch('/named').then(reply => reply.text()).then(text => bridge.say(text));
        fetch('http://named.example/named', {mode: 'no-cors'}).then(() => bridge.say('aliased'), () => bridge.say());
    </script>)html");
    ASSERT_TRUE(test::eventually([this] {
        stage_.frames(0);
        return said_.size() == 3;
    }));
    EXPECT_THAT(said(), testing::UnorderedElementsAre(R"(["named"])", R"(["aliased"])",
                                                      R"(["rejected","rejected","rejected","rejected"])"));

    load(beside.url("/page"));
    load("http://router.example/page");
    load(site_.url("/aside"));
    EXPECT_THAT(loads_, ElementsAre("/", "failed", "failed", "failed"));
    for (const char* path : {"/page", "/image", "/frame", "/fetch", "/redirected", "/socket"}) {
        EXPECT_THAT(beside.requestsFor(path), IsEmpty()) << path;
    }
}

TEST_F(WebViewTest, ItsRelayServesItsEngineAlone) {
    show("<div style='background:#f00'></div>");
    const int relay = listeningPort(helperPid());
    ASSERT_NE(relay, 0);
    const std::string port = site_.address().substr(site_.address().rfind(':') + 1);
    std::vector<std::vector<std::string>> others{
        {"/usr/bin/python3", "-c", kSocksClient, std::to_string(relay), port, "/relayed"}};
    if (geteuid() == 0) {
        others.push_back({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        others.back().insert(others.back().end(), others.front().begin(), others.front().end());
    }
    for (const auto& command : others) {
        test::Process other(command);
        EXPECT_EQ(other.wait(), 0) << command.front() << other.log();
        EXPECT_EQ(other.output(), "nothing\n") << command.front();
    }
    EXPECT_THAT(site_.requestsFor("/relayed"), IsEmpty());

    view_->reload();
    settle();
    EXPECT_EQ(stage_.colorAt(row(0)), kRed);
}

TEST_F(WebViewOnItsOwnNetworkTest, APageSendsNothingToThePeersServersButThroughTheRelay) {
    if (hasRunInside_) {
        return;
    }
    constexpr int kPort = 3478;
    const SentDatagrams datagrams;
    std::vector<std::unique_ptr<test::Listening>> servers;
    const std::vector<std::string> hosts{"10.1.2.3", "127.0.0.2", "192.168.7.7"};
    for (const std::string& host : hosts) {
        if (!host.starts_with("127.")) {
            addAddress(host);
        }
        for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
            servers.push_back(std::make_unique<test::Listening>(type, host, kPort));
        }
    }
    // A connection that reaches a server is counted, so that none counted below is none made.
    for (std::size_t index = 1; index < servers.size(); index += 2) {
        const sockaddr_storage address = test::socketAddress(hosts[index / 2], kPort);
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), test::lengthOf(address)), 0);
        close(client);
        EXPECT_EQ(servers[index]->arrivals(), 1) << hosts[index / 2];
    }
    // The machine's name servers are on the test's network too, so that a question for any other name reaches them.
    std::ifstream resolvers("/etc/resolv.conf");
    for (std::string word, address; resolvers >> word;) {
        if (word == "nameserver" && resolvers >> address && address.find(':') == std::string::npos &&
            !address.starts_with("127.")) {
            addAddress(address);
        }
    }
    view_->keepOffLocalNetwork({site_.url()});
    show(R"html(<link rel=dns-prefetch href=//prefetch.example><script>
        // A name of the player's network, which is asked for by multicast on every interface.
        const servers = [...)html" +
         toJsonText(Json(hosts)) + R"html(, 'printer.local'].map(host => host + ':3478');
        const connection = new RTCPeerConnection({iceServers: [
            {urls: servers.map(server => 'stun:' + server)},
            {urls: servers.flatMap(server => ['turn:' + server, 'turn:' + server + '?transport=tcp']),
             username: 'player', credential: 'secret'}]});
        const gathered = new Promise(done => connection.onicegatheringstatechange = () => {
            if (connection.iceGatheringState == 'complete') {
                done();
            }
        });
        // A peer that offers candidates by such a name, which the page's side looks up before it gathers its own.
        const peer = new RTCPeerConnection();
        peer.createDataChannel('game');
        const candidates = ['1 1 udp 2122260223 peer.local 50000 typ host', '2 1 tcp 1518280447 peer.local 9 typ host tcptype active'];
        peer.createOffer()
            .then(offer => connection.setRemoteDescription(offer))
            .then(() => Promise.all(candidates.map(candidate =>
                connection.addIceCandidate({candidate: 'candidate:' + candidate, sdpMid: '0'}))))
            .then(() => connection.createAnswer())
            .then(answer => connection.setLocalDescription(answer))
            .catch(error => bridge.say(String(error)));
        // A transport of the page's own speaks in datagrams too.
        const transports = servers.map(server => new WebTransport('https://' + server + '/game').ready);
        Promise.allSettled([gathered, ...transports]).then(() => bridge.say('gathered'));
    </script>)html");
    ASSERT_TRUE(test::eventually([this] {
        stage_.frames(0);
        return !said_.empty();
    }));
    EXPECT_THAT(said_, ElementsAre(R"(["gathered"])"));
    for (std::size_t index = 0; index < servers.size(); ++index) {
        EXPECT_EQ(servers[index]->arrivals(), 0) << hosts[index / 2] << (index % 2 == 0 ? " udp" : " tcp");
    }
    EXPECT_THAT(datagrams.destinations(), IsEmpty());
}

TEST_F(WebViewTest, TrustsTheExtraRootForItsOwnHostOnly) {
    test::TestSite trusted("pages.example");
    test::TestSite untrusted("stranger.example");
    trusted.servePage("/page", "trusted");
    overrideNetwork({trusted.trustRoot(),
                     {{"pages.example", trusted.address()},
                      {"other.example", trusted.address()},
                      {"stranger.example", untrusted.address()}}});
    for (const char* url : {"https://stranger.example/", "https://other.example/", "https://pages.example/page"}) {
        load(url);
    }
    EXPECT_THAT(loads_, ElementsAre("failed", "failed", "/page"));
    EXPECT_THAT(untrusted.requestsFor("/"), IsEmpty());
    EXPECT_THAT(trusted.requestsFor("/"), IsEmpty());
}

TEST_F(WebViewTest, SurvivesItsProcessAndEndsItWithTheView) {
    setenv("LD_PRELOAD", "libm.so.6", 1);
    show("<div style='background:#f00'></div>");
    ASSERT_NE(helperPid(), 0);
    EXPECT_THAT(procFile(std::to_string(helperPid()) + "/environ"), Not(HasSubstr("LD_PRELOAD")));

    stage_.down(row(0));
    kill(helperPid(), SIGKILL);
    ASSERT_TRUE(test::eventually([this] {
        stage_.frames(0);
        return loads_.back() == "failed";
    }));
    stage_.up();
    view_->goBack();
    EXPECT_THAT(ask("anything"), IsEmpty());
    EXPECT_EQ(stage_.colorAt(row(0)), Color::white());

    view_->reload();
    settle();
    EXPECT_EQ(stage_.colorAt(row(0)), kRed);

    // As a page's own close button does it.
    view_->exportObject({"bridge", {"say"}, {site_.url()}, [this](auto&&...) { view_->removeFromSuperview(); }});
    site_.servePage("/", "<script>bridge.say(); bridge.say()</script>");
    view_->reload();
    EXPECT_TRUE(test::eventually([] { return helperPid() == 0; }));
}

}  // namespace
}  // namespace nv::platform
