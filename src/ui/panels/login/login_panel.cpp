#include "ui/panels/login/login_panel.h"

#include <utility>

#include "net/services/account.h"
#include "net/stats/event_tool.h"
#include "platform/core/system.h"
#include "ui/panels/login/login_row.h"
#include "ui/widgets/light_controls.h"

namespace nv {
namespace {

constexpr Color kMessageColor = Color::rgb(255, 59, 47);

constexpr LoginRow::Style kAccountRow{
    .placeholder = "请输入您的手机号/邮箱",
    .emptyIcon = "login_icon_account_off",
    .filledIcon = "login_icon_account_on",
    .fieldHeight = 68,
    .underlineTop = 98,
};

constexpr LoginRow::Style kPasswordRow{
    .placeholder = "请输入密码",
    .emptyIcon = "login_icon_lock_off",
    .filledIcon = "login_icon_lock_on",
    .fieldHeight = 90,
    .underlineTop = 110,
    .secret = true,
    .longest = 16,
};

/// Null when there is nothing to say.
const char* messageFor(LoginResult result) {
    switch (result) {
        case LoginResult::NoSuchAccount:
            return "账号不存在";
        case LoginResult::WrongPassword:
            return "密码错误";
        case LoginResult::WrongSecurityAnswer:
            return "安全问题错误";
        case LoginResult::NetworkError:
            return "网络错误，请查看网络状况";
        case LoginResult::Success:
        case LoginResult::UnusableReply:
            break;
    }
    return nullptr;
}

/// False when neither edition of the application is installed.
bool openCompanionPage(const std::string& page) {
    for (const char* scheme : {"norvik://", "norvikVIP://"}) {
        if (platform::canOpenUrl(scheme + page)) {
            platform::openUrl(scheme + page);
            return true;
        }
    }
    return false;
}

}  // namespace

NVCFGFloatingLogin::NVCFGFloatingLogin() {
    const Scale u = Scale::editor();
    setBackgroundColor(Color::black(0.7));
    View& card = *addBox(*this, Rect::around(bounds().center(), u.size(1078, 906)), Color::white(), u(10));
    addLabel(card, u(439, 51, 200, 68), "登录", u.boldFont(45), Color::black(), TextAlignment::Center);
    addPictureButton(card, u(959, 51, 68, 68), "login_btn_close",
                     [this] { notify(&NVCFGFloatingLoginDelegate::onLoginClose); });

    lableMsg_ =
        addLabel(card, u(0, 150, 1078, 90), "请输入账号信息", u.boldFont(41), kMessageColor, TextAlignment::Center);
    lableMsg_->setBackgroundColor(kMessageColor.withAlpha(0.1));
    onRemoveToast();

    createForm(card);
    const double linksTop = viewBtnLogin_->frame().bottom() + u(30);
    addLink(card, {u(80), linksTop}, "忘记密码", "forget_password");
    addLink(card, {u(778), linksTop}, "立即注册", "register_now");
}

void NVCFGFloatingLogin::createForm(View& card) {
    const Scale u = Scale::editor();
    const double gap = u(58);
    const Action onEdit = [this] {
        checkResiterBtnEnable();
        onRemoveToast();
    };
    account_ = card.add<LoginRow>(u(290), kAccountRow, onEdit);
    password_ = card.add<LoginRow>(account_->frame().bottom() + gap, kPasswordRow, onEdit);

    const Rect above = password_->frame();
    viewBtnLogin_ = addFilledButton(card, {above.x, above.bottom() + gap, above.width, u(140)}, "登录", u.font(52),
                                    colors::kActionBlue, [this] { onBtnLogin(); });
}

void NVCFGFloatingLogin::addLink(View& card, Point origin, const std::string& title, const std::string& page) {
    const Scale u = Scale::editor();
    addTextButton(card, Rect::at(origin, u.size(220, 70)), title, u.font(42), colors::kDarkText, [this, title, page] {
        if (!openCompanionPage(page)) {
            showToast("您还未安装最新版Norvik游戏厅");
        }
        NVEventTool::sharedNVEventTool().onEvent(EventModule::CloudSync, title);
    });
}

void NVCFGFloatingLogin::onBtnLogin() {
    account_->resignFocus();
    password_->resignFocus();
    logIn(account_->text(), password_->text(), [panel = Weak(this), opener = Weak(delegate())](LoginResult result) {
        if (result == LoginResult::Success && opener) {
            opener->onLoginFinish();
        } else if (const char* message = messageFor(result); message && panel) {
            panel->showToast(message);
        }
    });
}

void NVCFGFloatingLogin::checkResiterBtnEnable() {
    viewBtnLogin_->setEnabled(!account_->text().empty() && !password_->text().empty());
}

void NVCFGFloatingLogin::showToast(std::string text) {
    lableMsg_->setText(std::move(text));
    fadeIn(*lableMsg_);
}

}  // namespace nv
