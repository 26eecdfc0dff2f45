#include "config/user_account.h"

#include "platform/core/credential_store.h"

namespace nv {
namespace {

using platform::CredentialStore;

constexpr const char* kIdKey = "kUserId";
constexpr const char* kNameKey = "kUserName";
constexpr const char* kAvatarKey = "kUserAvatar";
constexpr const char* kEmailKey = "kUserEmail";
constexpr const char* kSignKey = "kUserSign";

std::optional<SettingsFile::Value> unlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<SettingsFile::Value>(text);
}

}  // namespace

UserAccount::UserAccount(SettingsFile& file) : file_(file) {
    // Asking the secret service can make the desktop prompt for a password, so a signed-out player is spared that.
    if (getUserId()) {
        CredentialStore::readAhead(kSignKey);
    }
}

std::optional<std::string> UserAccount::getUserId() const {
    return file_.text(kIdKey);
}

std::optional<std::string> UserAccount::getUserSign() {
    if (auto sign = CredentialStore::secret(kSignKey)) {
        return sign;
    }
    auto sign = file_.text(kSignKey);
    if (sign) {
        CredentialStore::setSecret(kSignKey, *sign);
        file_.update({{kSignKey, std::nullopt}});
    }
    return sign;
}

void UserAccount::saveUserInfo(const UserInfo& user) {
    file_.update({{kIdKey, unlessEmpty(user.id)},
                  {kNameKey, unlessEmpty(user.name)},
                  {kAvatarKey, unlessEmpty(user.avatar)},
                  {kEmailKey, unlessEmpty(user.email)},
                  {kSignKey, std::nullopt}});
    if (user.sign.empty()) {
        CredentialStore::removeSecret(kSignKey);
    } else {
        CredentialStore::setSecret(kSignKey, user.sign);
    }
}

void UserAccount::clearUserInfo() {
    saveUserInfo({});
}

}  // namespace nv
