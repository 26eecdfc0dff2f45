#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "platform/core/credential_store.h"
#include "support/private_bus.h"

namespace nv::platform {
namespace {

/// A real gnome-keyring on a private session bus, for every test of the program that needs one. The secret service's
/// client keeps one connection to the session bus for the whole process, and ends the process when that bus closes,
/// so the bus lasts until all tests have run.
class SessionKeyring final : public testing::Environment {
public:
    /// Starts the keyring on the first call.
    static void ensureRunning() {
        if (!instance->keyring_) {
            instance->start();
        }
    }

private:
    void start() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.emplace().address().c_str());
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        const std::string folder = home_.emplace().path();
        keyring_.emplace(
            std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
            test::Process::Setup{
                .environment = {{"HOME", folder}, {"XDG_DATA_HOME", folder}, {"XDG_RUNTIME_DIR", folder}},
                .input = "password"});
        const auto bus = QDBusConnection::connectToBus(bus_->address().c_str(), "test");
        ASSERT_TRUE(test::eventually([&] {
            return bus.interface()->isServiceRegistered("org.freedesktop.secrets").value() &&
                   fileExists(home_->path() / "keyrings/login.keyring");
        })) << keyring_->log();
    }

    void TearDown() override {
        keyring_.reset();
        bus_.reset();
        home_.reset();
    }

    static SessionKeyring* const instance;

    std::optional<test::TemporaryFolder> home_;
    std::optional<test::PrivateBus> bus_;
    std::optional<test::Process> keyring_;
};

SessionKeyring* const SessionKeyring::instance =
    static_cast<SessionKeyring*>(testing::AddGlobalTestEnvironment(new SessionKeyring));

/// The credential store against the keyring. The test reaches the keyring past the store's memory, as an earlier or a
/// later run of a game would.
class KeyringTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SessionKeyring::ensureRunning()); }

    /// Jobs run in order, so the store's own have finished when this one has.
    static void run(QKeychain::Job& job, const QString& key) {
        bool finished = false;
        job.setAutoDelete(false);
        job.setKey(key);
        QObject::connect(&job, &QKeychain::Job::finished, [&] { finished = true; });
        job.start();
        ASSERT_TRUE(test::eventually([&] { return finished; }));
    }

    static void put(const QString& key, const QString& secret) {
        QKeychain::WritePasswordJob job("NVKeymappingHelper");
        job.setTextData(secret);
        run(job, key);
        ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
    }

    static std::string stored(const QString& key) {
        QKeychain::ReadPasswordJob job("NVKeymappingHelper");
        run(job, key);
        return job.textData().toStdString();
    }

    test::TemporaryHome home_{{.bundleIdentifier = "com.example.game"}};
};

TEST_F(KeyringTest, KeepsAndRemovesASecretWithoutAFileOfItsOwn) {
    CredentialStore::setSecret("token", "first");
    CredentialStore::setSecret("token", "第二");
    EXPECT_EQ(stored("com.example.game/token"), "第二");
    EXPECT_TRUE(listDirectory(home_.path()).empty());

    CredentialStore::removeSecret("token");
    EXPECT_EQ(CredentialStore::secret("token"), std::nullopt);
    EXPECT_EQ(stored("com.example.game/token"), "");
}

TEST_F(KeyringTest, ReadsAheadThisGamesSecretsUnlessTheyChangeMeanwhile) {
    for (const char* key : {"token", "replaced", "removed"}) {
        put(QString("com.example.game/") + key, "earlier");
    }
    put("com.example.other/foreign", "earlier");

    for (const char* key : {"token", "replaced", "removed", "foreign"}) {
        CredentialStore::readAhead(key);
    }
    CredentialStore::setSecret("replaced", "later");
    CredentialStore::removeSecret("removed");
    EXPECT_EQ(stored("com.example.game/replaced"), "later");

    EXPECT_EQ(CredentialStore::secret("token"), "earlier");
    EXPECT_EQ(CredentialStore::secret("replaced"), "later");
    EXPECT_EQ(CredentialStore::secret("removed"), std::nullopt);
    EXPECT_EQ(CredentialStore::secret("foreign"), std::nullopt);
}

}  // namespace
}  // namespace nv::platform
