#include "platform/webhost/dialer.h"

#include <gmock/gmock.h>

#include <QTcpServer>
#include <memory>

#include "platform/webhost/far_side.h"
#include "support/process.h"

namespace nv::platform {
namespace {

/// Three hosts on one port: one that answers, one that refuses and one that never completes a connection.
class DialerTest : public testing::Test {
protected:
    DialerTest() {
        open_.listen(QHostAddress("127.0.0.1"));
        silent_ = std::make_unique<test::FarSide>(test::FarSide::Kind::NeverAccepts, "127.0.0.3", port());
    }

    quint16 port() const { return open_.serverPort(); }

    /// Where it connected, or "none".
    std::string dial(const QList<QHostAddress>& addresses) {
        std::optional<std::string> reached;
        Dialer dialer(addresses, port(), nullptr, [&](QTcpSocket* socket) {
            reached = socket ? socket->peerAddress().toString().toStdString() : "none";
            delete socket;
        });
        EXPECT_FALSE(reached) << "answered before the constructor returned";
        EXPECT_TRUE(test::eventually([&] { return reached.has_value(); }));
        return reached.value_or("unanswered");
    }

    QTcpServer open_;
    std::unique_ptr<test::FarSide> silent_;
};

const QHostAddress kAnswers("127.0.0.1");
const QHostAddress kRefuses("127.0.0.2");
const QHostAddress kRefusesIpv6("::1");
const QHostAddress kSilent("127.0.0.3");

TEST_F(DialerTest, ReachesTheFirstAddressThatAnswers) {
    const struct {
        const char* name;
        QList<QHostAddress> addresses;
        std::string reached;
    } cases[] = {
        {"the first answers", {kAnswers, kRefuses}, "127.0.0.1"},
        {"the first refuses", {kRefusesIpv6, kRefuses, kAnswers}, "127.0.0.1"},
        {"the first is silent", {kSilent, kAnswers}, "127.0.0.1"},
        {"none answers", {kRefusesIpv6, kRefuses}, "none"},
        {"no address", {}, "none"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(dial(one.addresses), one.reached) << one.name;
    }
}

}  // namespace
}  // namespace nv::platform
