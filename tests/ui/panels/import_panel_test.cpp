#include "config/paths.h"
#include "ui/panels/library_fixture.h"
#include "ui/panels/save/save_hint.h"

namespace nv::test {
namespace {

const Picture kRename{"floatingsetting_icon_update"};
const Picture kClear{"floatingsetting_icon_clear"};

class ImportPanel : public LibraryFixture {
protected:
    void rename(const std::string& name) {
        stage_.tap(kRename);
        stage_.tap(kClear);
        stage_.tap("请输入名称");
        stage_.type(name);
        stage_.tap("保存");
    }
};

TEST_F(ImportPanel, OffersSavedAndRecommendedConfigurationsButNotTheWorkingOne) {
    preferences().store().setCacheCloudCFG({.gamepadList = {{.title = "best", .desc = "about best"}}});
    openImport();
    EXPECT_FALSE(stage_.shows("working") || stage_.shows("C"));
    EXPECT_TRUE(stage_.shows("about A"));
    stage_.tap("B");
    EXPECT_TRUE(stage_.shows("暂无配置介绍"));

    stage_.tap("推荐配置");
    EXPECT_TRUE(stage_.shows("about best"));
    EXPECT_FALSE(stage_.shows(kRename));
    stage_.tap("确定");
    EXPECT_EQ(imported_.value().title, "best");

    stage_.tap("我的配置");
    stage_.tap("确定");
    EXPECT_EQ(imported_.value().title, "A");
}

TEST_F(ImportPanel, OpensOnTheRecommendedListWhenNothingIsSaved) {
    putLegacyFile("hero.plist");
    preferences().setPeripheralType(ControllerKind::KeyboardMouse);
    preferences().store().setCacheCloudCFG({.keydMosList = {{.title = "best"}}});
    openImport();
    EXPECT_TRUE(stage_.shows("best"));
    EXPECT_FALSE(stage_.shows("亲，暂无配置 ：）"));

    stage_.tap("我的配置");
    EXPECT_TRUE(stage_.shows("亲，暂无配置 ：）"));
    EXPECT_FALSE(isEnabled("确定"));
}

TEST_F(ImportPanel, ALegacyFileIsConvertedUnlessItIsDamagedOrGone) {
    putLegacyFile("hero.plist");
    putLegacyFile("junk.plist", "<html>");
    openImport();
    stage_.tap("junk");
    EXPECT_FALSE(stage_.shows(kRename));
    stage_.tap("确定");
    EXPECT_TRUE(stage_.shows("配置文件内容错误"));
    platform::removeFile(configFolder() / "junk.plist");
    stage_.tap("确定");
    EXPECT_TRUE(stage_.shows("配置文件不存在"));
    EXPECT_FALSE(imported_);

    stage_.tap("hero");
    stage_.tap("确定");
    EXPECT_EQ(imported_.value().keyList.at(0).x, 0.5);
}

TEST_F(ImportPanel, RenamingChangesOneTitleAndNothingElse) {
    NVCFGEntityList expected = stored();
    openImport();
    stage_.tap("B");
    rename("first");
    rename("第二次");
    expected.gamepadList[2].title = "第二次";
    EXPECT_TRUE(stored() == expected);

    rename("A");
    EXPECT_TRUE(stage_.shows("已存在同名配置，请更换名称再试"));
    stage_.wait(3);
    EXPECT_FALSE(stage_.shows("已存在同名配置，请更换名称再试"));
    stage_.tap("取消");
    EXPECT_TRUE(stored() == expected);

    blockLocalFile();
    rename("lost");
    EXPECT_TRUE(stage_.shows("配置保存失败"));
}

TEST_F(ImportPanel, ATypedNameHoldsTwelveUtf16Units) {
    auto* dialog = stage_.add<NVCFGSaveAs>();
    for (const auto& [typed, kept] : {std::pair{"一二三四五六七八九十一二三", "一二三四五六七八九十一二"},
                                      {"😀😀😀😀😀a😀bc", "😀😀😀😀😀ab"},
                                      {" a \nb", " a "}}) {
        stage_.tap(kClear);
        stage_.tap("请输入名称");
        stage_.type(typed);
        EXPECT_EQ(dialog->getInputName(), kept);
    }
}

class LibraryScreens : public LibraryFixture, public testing::WithParamInterface<Size> {
protected:
    LibraryScreens() : LibraryFixture(GetParam()) {}

    void look(const std::string& name) {
        stage_.waitSettled(0.5);
        stage_.screenshot(name + "_" + std::to_string(static_cast<int>(GetParam().width)));
        EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty()) << name;
    }
};

TEST_P(LibraryScreens, CutNoText) {
    store({.gamepadList = {{},
                           {.title = "排位赛专用连点配置",
                            .desc = "左摇杆移动，右摇杆转动视角，RT 开火，X、Y、B 释放技能。"},
                           {.title = "B"}},
           .keydMosList = {{}, {.title = "键鼠"}},
           .v1List = {{}, {.title = "单手"}}});
    openImport();
    look("import");
    stage_.tap(kRename);
    stage_.tap("保存");
    look("rename");
    View* hint = stage_.add<NVCFGSaveHint>(SaveHintMode::NameExists);
    look("save_hint");
    hint->removeFromSuperview();
    stage_.tap("取消");

    stage_.tap("云端同步");
    look("login");
    stage_.tap("请输入您的手机号/邮箱");
    stage_.type(sandbox::kDemoEmail);
    stage_.tap("请输入密码");
    stage_.type(std::string(sandbox::kDemoPassword) + "x");
    stage_.tap("登录");
    look("login_refused");
    stage_.tap(stage_.all<TextField>().back());
    stage_.type("\b");
    stage_.tap("登录");
    look("sync_empty");

    stage_.tap("键鼠");
    stage_.tap("B");
    stage_.tap("上传");
    stage_.screenshot("sync_busy_" + std::to_string(static_cast<int>(GetParam().width)));
    look("sync");
    stage_.tap("上传");
    look("sync_question");
    stage_.tap("取消");
    stage_.tap(Picture{"cloud_sync_desc"});
    look("sync_help");
}

INSTANTIATE_TEST_SUITE_P(OnBothScreens, LibraryScreens, testing::Values(Stage::kDefaultScreen, Stage::kSmallScreen));

}  // namespace
}  // namespace nv::test
