#include "platform/core/system.h"
#include "ui/panels/library_fixture.h"

namespace nv::test {
namespace {

class LoginPanel : public LibraryFixture {
protected:
    LoginPanel() {
        openImport();
        stage_.tap("云端同步");
    }

    void fillIn(const std::string& account, const std::string& password) {
        stage_.tap("请输入您的手机号/邮箱");
        stage_.type(account);
        EXPECT_FALSE(isEnabled("登录"));
        stage_.tap("请输入密码");
        stage_.type(password);
    }
};

TEST_F(LoginPanel, SendsWhatTheFilterLetsThrough) {
    fillIn("a b=中@c", "p&+%\" 0123456789abcdef");
    EXPECT_FALSE(stage_.shows("p&+%0123456789ab"));
    stage_.tap(Picture{"login_btn_eye_off"});
    EXPECT_TRUE(stage_.shows("p&+%0123456789ab"));

    stage_.tap("登录");
    const sandbox::ServiceRequest request = stage_.requests("/Account/Login").at(0);
    EXPECT_EQ(request.field("email"), "ab@c");
    EXPECT_EQ(request.field("password"), "p&+%0123456789ab");
}

TEST_F(LoginPanel, AMessageStaysUntilTheNextEdit) {
    fillIn("nobody", "x");
    stage_.tap("登录");
    stage_.waitSettled(1);
    EXPECT_TRUE(stage_.shows("账号不存在"));

    overrideDeployment({});
    stage_.tap("登录");
    stage_.waitSettled(1);
    stage_.tap("nobody");
    stage_.type("=");
    EXPECT_TRUE(stage_.shows("网络错误，请查看网络状况"));

    stage_.tap(Picture{"login_btn_close"});
    EXPECT_FALSE(stage_.shows("网络错误，请查看网络状况") || stage_.shows(Picture{"login_btn_eye_off"}));
    EXPECT_FALSE(isEnabled("登录"));
}

TEST_F(LoginPanel, ADoubleTapOpensOneSyncPanel) {
    fillIn(sandbox::kDemoEmail, sandbox::kDemoPassword);
    for (int tap = 0; tap < 2; ++tap) {
        stage_.down("登录");
        stage_.up();
    }
    EXPECT_EQ(stage_.requests("/Account/Login").size(), 2);
    EXPECT_EQ(stage_.all<NVCFGFloatingCloudSync>().size(), 1);
    EXPECT_FALSE(stage_.shows("登录"));
    stage_.tap(Picture{"cloud_sync_back"});
    EXPECT_FALSE(stage_.shows("上传"));
}

TEST_F(LoginPanel, TheLinksLeadToTheCompanionApplication) {
    std::vector<std::string> opened;
    platform::overrideUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
    stage_.tap("忘记密码");
    stage_.tap("立即注册");
    EXPECT_THAT(opened, testing::ElementsAre("norvik://forget_password", "norvik://register_now"));

    platform::overrideUrlOpener({});
    stage_.tap("忘记密码");
    EXPECT_TRUE(stage_.shows("您还未安装最新版Norvik游戏厅"));
    EXPECT_EQ(stage_.requests("/lumora/addBehaviour").size(), 3);
}

}  // namespace
}  // namespace nv::test
