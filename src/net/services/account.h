#pragma once

#include <functional>
#include <string>

namespace nv {

enum class LoginResult {
    /// The account is now stored in the preferences.
    Success,
    NoSuchAccount,
    WrongPassword,
    WrongSecurityAnswer,
    /// No reply arrived.
    NetworkError,
    /// The reply names neither a complete account nor a known error.
    UnusableReply,
};

/// Signs in to the account service. The completion runs once, on a later turn. Nothing of the exchange is logged.
void logIn(const std::string& email, const std::string& password, std::function<void(LoginResult)> completion);

}  // namespace nv
