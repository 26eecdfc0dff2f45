#pragma once

#include <optional>
#include <string>

#include "config/settings_file.h"

namespace nv {

/// What a login returns. A value that the reply lacks is empty.
struct UserInfo {
    std::string id;
    std::string name;
    std::string avatar;
    std::string email;
    std::string sign;
};

/// The signed-in account. Its sign token lives in the credential store and is never written to the settings file.
class UserAccount {
public:
    explicit UserAccount(SettingsFile& file);

    /// Nothing while signed out.
    std::optional<std::string> getUserId() const;

    /// A token still found in the settings file moves to the credential store.
    std::optional<std::string> getUserSign();

    void saveUserInfo(const UserInfo& user);
    void clearUserInfo();

private:
    SettingsFile& file_;
};

}  // namespace nv
