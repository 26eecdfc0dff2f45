#include "platform/webhost/page_relay.h"

#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <functional>
#include <memory>

#include "platform/webhost/engine_peer.h"
#include "platform/webhost/far_side.h"
#include "support/process.h"
#include "support/test_site.h"

namespace nv::platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kSucceeded = 0;
constexpr char kNotAllowed = 2;

/// A client of the relay, as the engine is one.
class Client {
public:
    explicit Client(const PageRelay& relay) {
        const QUrl address(relay.address());
        socket_.connectToHost(address.host(), address.port());
    }

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    /// Asks for a tunnel to the host and port, and gives the relay's answer, or nothing when it has hung up first.
    std::optional<char> request(const std::string& host, quint16 port) {
        send(host, port);
        constexpr int kAnswerBytes = 2 + 10;
        EXPECT_TRUE(test::eventually([&] {
            return socket_.bytesAvailable() >= kAnswerBytes || socket_.state() == QAbstractSocket::UnconnectedState;
        }));
        const QByteArray answer = socket_.read(kAnswerBytes);
        return answer.size() == kAnswerBytes ? std::optional(answer[3]) : std::nullopt;
    }

    /// Asks without waiting for the answer.
    void send(const std::string& host, quint16 port) {
        EXPECT_TRUE(test::eventually([this] { return isConnected(); }));
        QByteArray request("\x05\x01\x00\x05\x01\x00\x03", 7);
        request += static_cast<char>(host.size());
        request += QByteArray::fromStdString(host);
        request.resize(request.size() + 2);
        qToBigEndian(port, request.data() + request.size() - 2);
        socket_.write(request);
        socket_.flush();
    }

    /// Sends until the relay takes no more, or until far more than it may hold has gone in, and says how much went.
    qint64 stream() {
        constexpr int kStalledPolls = 20;
        const QByteArray chunk(kFar / 16, 'x');
        const int descriptor = static_cast<int>(socket_.socketDescriptor());
        qint64 sent = 0;
        int stalledPolls = 0;
        test::eventually([&] {
            const qint64 before = sent;
            for (ssize_t taken = 0; sent < kFar && taken >= 0; sent += std::max<ssize_t>(taken, 0)) {
                taken = ::send(descriptor, chunk.constData(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            }
            stalledPolls = sent == before ? stalledPolls + 1 : 0;
            return stalledPolls == kStalledPolls || sent >= kFar;
        });
        return sent;
    }

    static constexpr qint64 kFar = qint64{64} << 20;

    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
};

/// Keeps the calling thread, and it alone, from asking the kernel about sockets, as a sandbox may.
void forbidNetlink() {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{.len = std::size(rules), .filter = rules};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

/// What the relay has said to the log.
std::vector<std::string> relayLines;

class PageRelayTest : public testing::Test {
protected:
    std::optional<char> request(const std::string& host, quint16 port) {
        auto& client = *clients_.emplace_back(std::make_unique<Client>(relay_));
        return client.request(host, port);
    }

    /// What the site answers through a tunnel, which is empty when there is none.
    std::string fetch(const std::string& host, quint16 port) {
        auto& client = *clients_.emplace_back(std::make_unique<Client>(relay_));
        if (client.request(host, port) != kSucceeded) {
            return {};
        }
        client.socket().write("GET /page HTTP/1.0\r\n\r\n");
        EXPECT_TRUE(test::eventually([&] { return client.socket().state() == QAbstractSocket::UnconnectedState; }));
        return client.socket().readAll().split('\n').last().toStdString();
    }

    quint16 sitePort() const { return QUrl("//" + QString::fromStdString(site_.address())).port(); }

    test::TestSite site_;
    PageRelay relay_{{{"router.example", QString::fromStdString(site_.address())}}};
    std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(PageRelayTest, RelaysNothingUntilThePagesRulesHaveCome) {
    site_.servePage("/page", "page");
    EXPECT_EQ(request("127.0.0.1", sitePort()), std::nullopt);
    relay_.setLocalNetworkOrigins(std::nullopt);
    EXPECT_EQ(fetch("127.0.0.1", sitePort()), "<!doctype html>page");
    EXPECT_THAT(site_.requestsFor("/page").size(), 1);
}

TEST_F(PageRelayTest, JudgesANamedAndAliasedHostByThePortThatThePageAsksFor) {
    site_.servePage("/page", "page");
    relay_.setLocalNetworkOrigins({{"http://router.example", "https://pages.example:8443"}});
    EXPECT_EQ(fetch("router.example", 80), "<!doctype html>page");
    for (const quint16 other : {443, 8080}) {
        EXPECT_EQ(request("router.example", other), kNotAllowed) << other;
    }
    // A name under .local is refused before it is looked up, when it would resolve to nothing.
    for (const char* local : {"127.0.0.1", "printer.local", "Printer.LOCAL."}) {
        EXPECT_EQ(request(local, sitePort()), kNotAllowed) << local;
    }
    EXPECT_THAT(site_.requestsFor("/page").size(), 1);
}

TEST_F(PageRelayTest, HoldsLittleOfWhatATunnelIsSentWhileItsFarSideTakesNothing) {
    relay_.setLocalNetworkOrigins(std::nullopt);
    for (const auto kind : {test::FarSide::Kind::NeverAccepts, test::FarSide::Kind::NeverReads}) {
        const test::FarSide farSide(kind);
        Client client(relay_);
        client.send("127.0.0.1", farSide.port());
        EXPECT_LT(client.stream(), Client::kFar) << static_cast<int>(kind);
    }
}

TEST_F(PageRelayTest, KeepsSoManyTunnelsOpenAtOnce) {
    relay_.setLocalNetworkOrigins(std::nullopt);
    const test::FarSide farSide(test::FarSide::Kind::NeverReads);
    std::vector<std::unique_ptr<Client>> open;
    for (int index = 0; index < PageRelay::kMostTunnels; ++index) {
        open.push_back(std::make_unique<Client>(relay_));
    }
    EXPECT_TRUE(test::eventually([&] { return std::ranges::all_of(open, &Client::isConnected); }));
    for (const auto& client : open) {
        client->send("127.0.0.1", farSide.port());
    }
    EXPECT_TRUE(test::eventually([&] {
        return std::ranges::all_of(open, [](const auto& client) { return client->socket().bytesAvailable() > 0; });
    }));
    EXPECT_EQ(request("127.0.0.1", farSide.port()), std::nullopt);
    open.pop_back();
    EXPECT_TRUE(test::eventually([&] { return request("127.0.0.1", farSide.port()) == kSucceeded; }));
}

TEST(PageRelayWithoutTheKernelsAnswerTest, RefusesEveryConnectionAndSaysWhyOnce) {
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& line) {
            if (qstrcmp(context.category, relayLog().categoryName()) == 0) {
                relayLines.push_back(line.toStdString());
            }
        });
    QThread thread;
    thread.start();
    QObject inThread;
    inThread.moveToThread(&thread);
    std::unique_ptr<PageRelay> relay;
    const auto inRelaysThread = [&](const std::function<void()>& work) {
        QMetaObject::invokeMethod(&inThread, work, Qt::BlockingQueuedConnection);
    };
    inRelaysThread([&] {
        forbidNetlink();
        relay = std::make_unique<PageRelay>(HostAliases{});
        relay->setLocalNetworkOrigins(std::nullopt);
    });
    const test::FarSide farSide(test::FarSide::Kind::NeverReads);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Client(*relay).request("127.0.0.1", farSide.port()), std::nullopt) << attempt;
    }
    inRelaysThread([&] { relay.reset(); });
    thread.quit();
    thread.wait();
    qInstallMessageHandler(previous);
    EXPECT_THAT(relayLines, ElementsAre(HasSubstr("(NETLINK_SOCK_DIAG: Operation not permitted)")));
}

}  // namespace
}  // namespace nv::platform
