#include "platform/core/credential_store.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <map>

#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/qt_text.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

/// An entry without a value stands for a secret that has been removed.
std::map<std::string, std::optional<std::string>>& knownSecrets() {
    static SharedInstance<std::map<std::string, std::optional<std::string>>> secrets;
    return secrets.get();
}

/// The job deletes itself when it has finished. Jobs run in the order in which they start.
template <typename Job>
Job* makeJob(const std::string& key) {
    auto* job = new Job(QStringLiteral("NVKeymappingHelper"));
    job->setKey(toQString(hostInfo().bundleIdentifier + '/' + key));
    job->setInsecureFallback(false);
    return job;
}

}  // namespace

void CredentialStore::readAhead(const std::string& key) {
    if (!QCoreApplication::instance() || knownSecrets().contains(key)) {
        return;
    }
    auto* job = makeJob<QKeychain::ReadPasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, [job, key] {
        if (job->error() == QKeychain::NoError) {
            runTurn([&] { knownSecrets().try_emplace(key, job->textData().toStdString()); });
        }
    });
    job->start();
}

std::optional<std::string> CredentialStore::secret(const std::string& key) {
    const auto found = knownSecrets().find(key);
    return found == knownSecrets().end() ? std::nullopt : found->second;
}

void CredentialStore::setSecret(const std::string& key, const std::string& value) {
    knownSecrets()[key] = value;
    auto* job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(toQString(value));
    QObject::connect(job, &QKeychain::Job::finished, [job] {
        if (job->error() != QKeychain::NoError) {
            log("no credential store, so the sign-in lasts for this run: {}", job->errorString().toStdString());
        }
    });
    job->start();
}

void CredentialStore::removeSecret(const std::string& key) {
    knownSecrets()[key] = std::nullopt;
    makeJob<QKeychain::DeletePasswordJob>(key)->start();
}

}  // namespace nv::platform
