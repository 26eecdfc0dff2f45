#include "net/services/account.h"

#include <nlohmann/json.hpp>

#include "config/preferences.h"
#include "host/deployment.h"
#include "net/requests/http_tool.h"

namespace nv {
namespace {

using platform::Json;

enum LoginError { kNoError = 0, kNoSuchAccount = 1, kWrongPassword = 2, kWrongSecurityAnswer = 3 };

LoginResult storeAccount(const Json& account) {
    if (!account.is_object()) {
        return LoginResult::UnusableReply;
    }
    preferences().account().saveUserInfo({
        .id = std::to_string(platform::intOf(platform::member(account, "uid")).value_or(0)),
        .name = stringMember(account, "username"),
        .avatar = stringMember(account, "avatar"),
        .email = stringMember(account, "email"),
        .sign = platform::textOf(platform::member(account, "sign")).value_or(""),
    });
    return LoginResult::Success;
}

LoginResult takeReply(const Json& reply) {
    switch (errorCodeOf(reply)) {
        case kNoError:
            return storeAccount(platform::member(reply, "result"));
        case kNoSuchAccount:
            return LoginResult::NoSuchAccount;
        case kWrongPassword:
            return LoginResult::WrongPassword;
        case kWrongSecurityAnswer:
            return LoginResult::WrongSecurityAnswer;
        default:
            return LoginResult::UnusableReply;
    }
}

}  // namespace

void logIn(const std::string& email, const std::string& password, std::function<void(LoginResult)> completion) {
    NVHttpTool::postWithPath(
        deployment().url(Service::Account, "/Account/Login"), {{"email", email}, {"password", password}},
        [completion](const Json& reply) { completion(takeReply(reply)); },
        [completion](const RequestFailure&) { completion(LoginResult::NetworkError); });
}

}  // namespace nv
