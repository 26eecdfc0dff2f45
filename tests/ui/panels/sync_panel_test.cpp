#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "net/services/account.h"
#include "ui/panels/library_fixture.h"
#include "ui/panels/sync/cloud_transfers.h"
#include "ui/panels/sync/sync_pane.h"

namespace nv::test {
namespace {

using platform::Json;
using testing::ElementsAre;
using testing::IsEmpty;

const Picture kSpinner{"cloud_sync_loading"};
const Picture kRefresh{"cloud_sync_reload"};
constexpr const char* kApi = "/api/android";
constexpr const char* kList = "getUserConfigList";
constexpr const char* kReplaceQuestion = "已存在同名配置，是否要替换?";
constexpr const char* kEmptyAccount =
    "您的账号当前没有云端配置。选中左边的本地配置后，点击“上传”，就能将配置保存到云端了。";

class SyncPanel : public LibraryFixture {
protected:
    enum Side { kLocal, kCloud };

    void open() {
        logIn(sandbox::kDemoEmail, sandbox::kDemoPassword, [](LoginResult) {});
        stage_.settle();
        openImport();
        stage_.tap("云端同步");
        finish();
    }

    void finish() {
        stage_.waitSettled(0.2);
        EXPECT_FALSE(stage_.shows(kSpinner));
    }

    SyncPane& pane(Side side) { return *stage_.all<SyncPane>().at(side); }

    /// The next frame would let replies in, so this takes none.
    void press(Side side, const std::string& text) {
        for (View* view : stage_.all<View>()) {
            if (view->isDescendantOf(pane(side)) && view->content().texts == std::vector{text}) {
                stage_.down(view);
                stage_.up();
                return;
            }
        }
        ADD_FAILURE() << text << " is not in the pane";
    }

    void send(Side from, const std::string& row = "全选") {
        press(from, row);
        press(from, from == kLocal ? "上传" : "下载");
    }

    /// Each row as its title and version.
    std::vector<std::string> rows(Side side) {
        std::vector<std::string> texts;
        for (const NVCFGCloudSync& row : pane(side).rows()) {
            texts.push_back(row.title + std::to_string(static_cast<int>(row.version)));
        }
        return texts;
    }

    /// A row of the list reply, whose file has that content.
    Json cloudRow(const std::string& title, int version, const std::string& file) {
        const std::string path = "/file" + std::to_string(++lastFid_);
        stage_.reply(path, "", file);
        return {{"fid", lastFid_}, {"title", title}, {"version", version}, {"url", stage_.services().url(path)}};
    }

    void setCloud(const std::vector<Json>& rows) { stage_.reply(kApi, kList, Json{{"data", rows}}.dump()); }

    int lastFid_ = 0;
};

TEST_F(SyncPanel, ButtonsFollowTheTicks) {
    open();
    EXPECT_TRUE(stage_.shows(kEmptyAccount));
    EXPECT_FALSE(isEnabled("上传"));
    press(kLocal, "B");
    EXPECT_TRUE(isEnabled("上传") && stage_.shows(Picture{"cloud_sync_local_blue"}));
    press(kLocal, "全选");
    EXPECT_EQ(pane(kLocal).tickedRows().size(), 3);
    press(kLocal, "全不选");
    EXPECT_FALSE(isEnabled("上传") || stage_.shows(Picture{"cloud_sync_select_on"}));
}

TEST_F(SyncPanel, AnUploadDropsTheRowsThatFailAndRegistersTheRest) {
    putLegacyFile("A.plist");
    putLegacyFile("hero.plist");
    putLegacyFile("junk.plist", "<html>");
    stage_.reply("/storage", "", R"({"code":200})", 1);
    open();
    EXPECT_THAT(rows(kLocal), ElementsAre("A1", "B1", "C3", "hero0", "junk0"));
    send(kLocal);
    EXPECT_TRUE(stage_.shows(kSpinner));
    press(kLocal, "A");
    EXPECT_FALSE(isEnabled("上传"));
    finish();
    EXPECT_THAT(rows(kCloud), ElementsAre("B1", "C3", "hero1"));
    EXPECT_THAT(pane(kCloud).rows().at(2).url, testing::EndsWith("_2.nvc"));
    const Json file = Json::parse(stage_.requests("/storage").at(2).files.at("file").bytes);
    EXPECT_THAT(file.get<Json::object_t>(), ElementsAre(testing::Key("modify"), testing::Key("v1_list")));

    const std::string firstUrl = pane(kCloud).rows().at(0).url;
    stage_.tap("上传");
    stage_.tap("替换");
    finish();
    EXPECT_THAT(rows(kCloud), ElementsAre("B1", "C3", "hero1"));
    EXPECT_NE(pane(kCloud).rows().at(0).url, firstUrl);
}

TEST_F(SyncPanel, WithoutAListNothingIsUploadedAndTheAccountDoesNotLookEmpty) {
    open();
    for (const char* reply : {"junk", R"({"err":1,"data":[]})", "{}"}) {
        stage_.reply(kApi, kList, reply, 1);
        stage_.tap(kRefresh);
        finish();
        press(kLocal, "A");
        EXPECT_FALSE(stage_.shows(kEmptyAccount) || isEnabled("上传")) << reply;
    }
    stage_.tap(kRefresh);
    finish();
    press(kLocal, "A");
    EXPECT_TRUE(isEnabled("上传"));
}

TEST_F(SyncPanel, OnlyTheNewestListCounts) {
    open();
    stage_.reply(kApi, kList, R"({"data":[{"title":"stale"}]})", 1);
    stage_.down(kRefresh);
    stage_.up();
    changeDeployment([](Deployment& settings) { settings.services.erase(Service::Api); });
    stage_.tap(kRefresh);
    finish();
    EXPECT_THAT(rows(kCloud), IsEmpty());
}

TEST_F(SyncPanel, AnUploadToAServiceWithoutAnAddressFailsWithoutAWord) {
    open();
    testing::internal::CaptureStderr();
    const Deployment online = deployment();
    changeDeployment([](Deployment& settings) { settings.storage = {}; });
    send(kLocal, "A");
    finish();
    overrideDeployment(online);
    changeDeployment([](Deployment& settings) { settings.services.erase(Service::Api); });
    send(kLocal, "B");
    finish();
    // The list that comes back after the first run is logged as it always is.
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::Not(testing::AnyOf(testing::HasSubstr("not uploaded"), testing::HasSubstr("not confirm"),
                                            testing::HasSubstr("not be loaded"))));
    EXPECT_THAT(rows(kCloud), IsEmpty());
}

TEST_F(SyncPanel, ADownloadAsksBeforeItReplacesEvenAfterADeletion) {
    setCloud({cloudRow("A.plist", 0, kLegacyFile), cloudRow("A", 1, "{}"), cloudRow("C", 1, "{}")});
    open();
    press(kLocal, "B");
    press(kLocal, "删除");
    stage_.tap("删除");
    finish();
    EXPECT_THAT(rows(kLocal), ElementsAre("A1", "C3"));

    send(kCloud, "C");
    EXPECT_FALSE(stage_.shows(kReplaceQuestion));
    finish();
    send(kCloud, "A");
    stage_.tap("取消");
    EXPECT_EQ(stored().gamepadList.at(1).desc, "about A");
    stage_.tap("下载");
    stage_.tap("替换");
    finish();
    EXPECT_EQ(stored().gamepadList.at(1).desc, "old");
}

TEST_F(SyncPanel, ADownloadSkipsWhatIsUnsafeOrNoConfiguration) {
    setCloud({cloudRow("../cfg/local.nvc", 0, "{}"),
              cloudRow("junk", 1, "<html>"),
              {{"fid", 9}, {"title", "nowhere"}},
              cloudRow("D", 3, R"({"gamepad_list":[{"title":"D"},{"title":"E"}],"v1_list":[{"title":"F"}]})")});
    open();
    send(kCloud);
    finish();
    EXPECT_THAT(rows(kLocal), ElementsAre("A1", "B1", "D1", "C3"));
    EXPECT_THAT(stage_.requests("/file1"), IsEmpty());

    blockLocalFile();
    stage_.tap("下载");
    finish();
    EXPECT_TRUE(stage_.shows("配置保存失败"));
}

TEST_F(SyncPanel, ARowNamedLikeTheLibrarysFileIsOnlyAConfiguration) {
    setCloud({cloudRow("local.nvc", 0, kLegacyFile),
              cloudRow("local.nvc", 1, R"({"gamepad_list":[{"title":"local.nvc"}]})")});
    open();
    send(kCloud);
    finish();
    EXPECT_THAT(rows(kLocal), ElementsAre("A1", "B1", "local.nvc1", "C3"));
    EXPECT_EQ(stored().v1List.at(1).title, "C");
}

TEST_F(SyncPanel, ARunOutlivesThePanelAndHoldsUpTheNextOne) {
    open();
    send(kLocal);
    for (const Target& target : {Target(Picture{"cloud_sync_back"}), Target("云端同步")}) {
        stage_.down(target);
        stage_.up();
        stage_.frames(0);
    }
    press(kLocal, "A");
    EXPECT_FALSE(isEnabled("上传"));
    finish();
    EXPECT_THAT(rows(kCloud), ElementsAre("A1", "B1", "C3"));
}

TEST_F(SyncPanel, ARunEndsWithItsAccount) {
    open();
    send(kLocal);
    preferences().account().saveUserInfo({.id = "7", .sign = "another"});
    finish();
    EXPECT_EQ(stage_.requests("/storage").size(), 1);

    // The same account again is a new sign-in.
    signIn();
    stage_.tap(kRefresh);
    finish();
    send(kLocal);
    stage_.tap(Picture{"cloud_sync_logout"});
    stage_.tap("退出");
    EXPECT_FALSE(preferences().account().getUserId());
    signIn();
    EXPECT_EQ(stage_.requests("/storage").size(), 2);
    EXPECT_THAT(stage_.requests("syncUserConfig"), IsEmpty());
}

/// Puts the program in a time zone while it lives, and then back in the one that it had, so that the tests after it
/// in the same process keep the developer's.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

TEST(SaveKey, BeginsWithTheLocalDateInItsWeekBasedYear) {
    const InTimeZone china("CST-8");
    EXPECT_EQ(saveKeyFor("7", 1578196800, 0), "/2020/0105/7_1578196800_0.nvc");
    EXPECT_EQ(saveKeyFor("7", 1577638800, 2), "/2020/1230/7_1577638800_2.nvc");
}

}  // namespace
}  // namespace nv::test
