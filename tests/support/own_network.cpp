#include "support/own_network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/process.h"

namespace nv::test {
namespace {

/// Set in the copy of the test that runs on a network of its own.
constexpr const char* kOnOwnNetwork = "NV_TEST_ON_OWN_NETWORK";

}  // namespace

bool isOnOwnNetwork() {
    return std::getenv(kOnOwnNetwork) != nullptr;
}

void runOnOwnNetworkElsewhere(const std::vector<std::string>& more) {
    std::vector<std::string> own = {"unshare", "--net"};
    if (geteuid() != 0) {
        own.emplace_back("--map-root-user");
    }
    own.insert(own.end(), more.begin(), more.end());
    std::vector<std::string> probe = own;
    probe.emplace_back("true");
    if (Process(probe).wait() != 0) {
        GTEST_SKIP() << "the test needs root or a user namespace of its own for a network of its own";
    }
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    own.push_back(std::filesystem::read_symlink("/proc/self/exe"));
    own.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
    Process inside(own, {.environment = {{kOnOwnNetwork, "1"}}});
    EXPECT_EQ(inside.wait(), 0) << inside.output() << inside.log();
    if (inside.output().find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "not even as root of a user namespace can the test have a network of its own";
    }
}

sockaddr_storage socketAddress(const std::string& host, int port) {
    sockaddr_storage address{};
    if (host.find(':') != std::string::npos) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        inet_pton(AF_INET6, host.c_str(), &ipv6.sin6_addr);
    } else {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        inet_pton(AF_INET, host.c_str(), &ipv4.sin_addr);
    }
    return address;
}

socklen_t lengthOf(const sockaddr_storage& address) {
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

DeadAddress::DeadAddress(const std::string& host, int port) {
    sockaddr_storage address = socketAddress(host, port);
    socklen_t length = lengthOf(address);
    listening_ = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), length), 0) << host;
    EXPECT_EQ(listen(listening_, 0), 0);
    // Where the system has chosen the port.
    getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                                : reinterpret_cast<const sockaddr_in&>(address).sin_port);
    waiting_ = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(waiting_, reinterpret_cast<const sockaddr*>(&address), length), 0);
}

DeadAddress::~DeadAddress() {
    close(waiting_);
    close(listening_);
}

Listening::Listening(int type, const std::string& host, int port)
    : type_(type), socket_(socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {}, .sin_zero = {}};
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << host;
    if (type == SOCK_STREAM) {
        // Every connection waits to be counted.
        EXPECT_EQ(listen(socket_, SOMAXCONN), 0) << host;
    }
}

Listening::~Listening() {
    close(socket_);
}

int Listening::arrivals() const {
    int count = 0;
    if (type_ == SOCK_STREAM) {
        for (int connection; (connection = accept(socket_, nullptr, nullptr)) >= 0; ++count) {
            close(connection);
        }
        return count;
    }
    char datagram[2048];
    while (recv(socket_, datagram, sizeof datagram, 0) >= 0) {
        ++count;
    }
    return count;
}

}  // namespace nv::test
