#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "config/paths.h"
#include "net/bridge/browsing.h"
#include "net/bridge/downloads.h"
#include "net/bridge/hub_message.h"
#include "net/bridge/uploads.h"
#include "platform/http/network_overrides.h"
#include "support/online_stage.h"
#include "support/test_site.h"

namespace nv {
namespace {

using platform::Json;
using testing::ElementsAre;
using testing::IsEmpty;
using Names = std::vector<std::string>;

/// Plays the page and the hub, and notes what each hears.
class Bridge : public testing::Test, public BridgePage {
protected:
    void SetUp() override { platform::createDirectories(configFolder()); }

    void callPageFunction(const std::string& name, const std::string& argument) override {
        if (name != "callBack" && name != "progress") {
            shown = argument;
            heard_.push_back(name);
            return;
        }
        const Json reply = Json::parse(argument);
        std::string line = reply.value("type", name) + " " + reply.value("status", "") + " " + reply.value("data", "");
        if (reply.contains("total")) {
            line += " " + reply.value("complete", "") + "/" + reply.value("total", "");
        }
        heard_.push_back(line);
        filesAtLastReply = files();
    }
    void requestUpdate() override { heard_.emplace_back("update"); }

    void hear(const HubMessage& message) {
        const char* verb = message.action == HubMessage::Action::NvcCloud ? "load " : "import ";
        heard_.push_back(message.msg.empty() ? verb + message.path.filename().string() : message.msg);
    }

    Names heard() {
        stage.settle();
        return std::exchange(heard_, {});
    }

    std::string serving(const std::string& path, const std::string& body) {
        stage.reply(path, "", body);
        return stage.services().url(path);
    }

    void write(const std::string& name, std::string_view bytes) { stage.home().write("Documents/cfg/" + name, bytes); }
    std::string read(const std::string& name) { return stage.home().read("Documents/cfg/" + name); }
    static Names files() { return platform::listDirectory(configFolder()); }

    test::OnlineStage stage;
    BridgeBrowsing browsing{*this};
    BridgeDownloads downloads{*this};
    BridgeUploads uploads{*this};
    std::string shown;
    Names filesAtLastReply;

private:
    Names heard_;
    platform::Observation hub_ = kHubMessageNotification.observe([this](const HubMessage& message) { hear(message); });
};

TEST_F(Bridge, ANamedConfigurationIsFetchedWhenMissingOrForced) {
    const std::string url = serving("/f", "new");
    write("a.plist", "old");

    downloads.downloadYunCFG(url, "a", false);
    EXPECT_THAT(heard(), ElementsAre("import a.plist"));
    EXPECT_EQ(read("a.plist"), "old");

    downloads.downloadYunCFG(url, "a.plist", true);
    EXPECT_THAT(heard(), ElementsAre("下载开始", "update", "import a.plist"));
    EXPECT_EQ(read("a.plist"), "new");

    downloads.downloadYunCFG(url, "a.PLIST", false);
    EXPECT_THAT(heard(), ElementsAre("下载开始", "update", "import a.PLIST.plist"));
}

TEST_F(Bridge, TheCloudFileIsReplacedOnlyByAGoodDownload) {
    write("cloud.nvc", "old");
    int stored = 0;
    const platform::Path cloud = configFolder() / "cloud.nvc";
    downloads.downloadCloudNVC(serving("/c.NVC", "new"), cloud, [&] { ++stored; });
    downloads.downloadCloudNVC(stage.services().url("/missing.nvc"), cloud, [&] { ++stored; });
    EXPECT_THAT(heard(), ElementsAre("下载开始"));
    EXPECT_EQ(read("cloud.nvc"), "old");

    downloads.downloadCloudNVC(serving("/c.nvc", "new"), cloud, [&] { ++stored; });
    EXPECT_THAT(heard(), ElementsAre("下载开始", "load cloud.nvc"));
    EXPECT_EQ(read("cloud.nvc"), "new");
    EXPECT_EQ(stored, 1);
}

TEST_F(Bridge, AnAddressNamesItsFileAndThePageHearsAfterItIsWritten) {
    const std::string url = serving("/get", "x");
    downloads.downloadFile(url + "?filename=first&flag&filename=x%20y+.plist=more");
    EXPECT_THAT(heard(), ElementsAre("下载开始", "callBack TRUE x y+.plist", "update", "import x y+.plist"));
    EXPECT_THAT(filesAtLastReply, ElementsAre("x y+.plist"));

    downloads.downloadFile(url + "?filename=x%20y+.plist");
    EXPECT_THAT(heard(), ElementsAre("import x y+.plist"));

    write("configure1.plist", "taken");
    downloads.downloadFile(url + "?filename=bare");
    EXPECT_THAT(heard(), ElementsAre("下载开始", "callBack TRUE bare", "update", "import configure2.plist"));

    downloads.downloadFile(url);
    downloads.downloadFile(stage.services().url("/missing?filename=m.plist"));
    EXPECT_THAT(heard(), ElementsAre("callBack FALSE ", "下载开始", "callBack FALSE m.plist"));
}

TEST_F(Bridge, AFailedWriteIsAFailureAndImportsNothing) {
    const std::string url = serving("/f.nvc", "x");
    std::filesystem::remove(configFolder());

    downloads.downloadYunCFG(url, "a", true);
    downloads.downloadNewNVC(url, "~/Documents/cfg/c.nvc");
    downloads.downloadFile(url + "?filename=b.plist");
    EXPECT_THAT(heard(), ElementsAre("下载开始", "下载开始", "下载开始", "callBack FALSE b.plist"));
    downloads.downloadFile(url, "c.plist");
    EXPECT_THAT(heard(), ElementsAre("down FALSE c.plist 0/0", "update"));
}

TEST_F(Bridge, ADownloadBatchGoesOnPastEveryKindOfBadItem) {
    write("kept", "old");
    const std::string url = serving("/f", "new");
    const Json items = {{{"title", "a"}, {"configpath", url}},
                        {{"title", "kept"}, {"configpath", stage.services().url("/missing")}},
                        {{"title", "no address"}},
                        5,
                        {{"title", "b"}, {"configpath", url}}};
    downloads.syncDownload(items.dump());

    EXPECT_THAT(heard(), ElementsAre("down TRUE a 1/5", "down FALSE kept 2/5", "down FALSE no address 3/5",
                                     "down FALSE  4/5", "down TRUE b 5/5", "update"));
    EXPECT_THAT(filesAtLastReply, ElementsAre("a", "b", "kept"));
    EXPECT_EQ(read("kept"), "old");

    downloads.syncDownload("junk");
    uploads.syncUpload("[]");
    EXPECT_THAT(heard(), ElementsAre("update"));
}

TEST_F(Bridge, AFileGoesToTheSyncServiceAndComesBackInItsList) {
    write("sub/配置.plist", "bytes");
    uploads.uploadFile("~/Documents/cfg/sub/配置.plist");
    EXPECT_THAT(heard(), ElementsAre("callBack TRUE 配置.plist"));
    const auto file = stage.requests("save").at(0).files.at("file");
    EXPECT_EQ(file.name + " " + file.mediaType + " " + file.bytes, "配置.plist application/octet-stream bytes");

    browsing.browseRemoteFile();
    EXPECT_THAT(heard(), ElementsAre("render"));
    downloads.downloadFile(stage.services().url(Json::parse(shown).at(0).value("filePath", "")));
    stage.settle();
    EXPECT_EQ(read("配置.plist"), "bytes");
}

TEST_F(Bridge, AnUnreadableFileOrARefusalIsAFailedUpload) {
    uploads.uploadFile("~/Documents/cfg/missing");
    EXPECT_THAT(heard(), ElementsAre("callBack FALSE missing"));
    EXPECT_THAT(stage.requests("save"), IsEmpty());

    write("a", "x");
    const std::pair<const char*, const char*> cases[] = {{R"({"err":2})", "callBack FALSE a"},
                                                         {"<html>", "callBack TRUE a"}};
    for (const auto& [reply, answer] : cases) {
        stage.reply("/fileUpload.php", "save", reply, 1);
        uploads.uploadFile("~/Documents/cfg/a");
        EXPECT_THAT(heard(), ElementsAre(answer));
    }
}

TEST_F(Bridge, AnUploadBatchAnswersOnceForEachItem) {
    write("a", "x");
    stage.reply("/storage", "", "junk", 1);
    stage.reply("/apiv3_4.php", "", R"({"err":1})", 1);
    const Json good = {{"title", "a"}, {"uid", sandbox::kDemoUserId}};
    uploads.syncUpload(Json{good, good, {{"title", "missing"}, {"uid", "1"}}, {{"title", "a"}}, good}.dump());

    EXPECT_THAT(heard(), ElementsAre("up FALSE a 1/5", "up FALSE a 2/5", "up FALSE missing 3/5", "up FALSE a 4/5",
                                     "up TRUE a 5/5"));
    const auto registrations = stage.requests("createConfig");
    ASSERT_EQ(registrations.size(), 2U);
    EXPECT_EQ(registrations[1].field("gid"), platform::hostInfo().bundleIdentifier);
    EXPECT_NE(registrations[0].field("fileUUID"), registrations[1].field("fileUUID"));
}

TEST_F(Bridge, AnUploadToAServiceWithoutAnAddressFailsWithoutAWord) {
    write("a", "x");
    const Deployment online = deployment();
    testing::internal::CaptureStderr();
    test::changeDeployment([](Deployment& settings) {
        settings.services.erase(Service::Sync);
        settings.storage = {};
    });
    uploads.uploadFile("~/Documents/cfg/a");
    uploads.uploadFile("a", sandbox::kDemoUserId, "g");
    EXPECT_THAT(heard(), ElementsAre("callBack FALSE a", "up FALSE a 0/0"));

    overrideDeployment(online);
    test::changeDeployment([](Deployment& settings) { settings.services.erase(Service::Strategy); });
    uploads.uploadFile("a", sandbox::kDemoUserId, "g");
    EXPECT_THAT(heard(), ElementsAre("up FALSE a 0/0"));
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* word : {"失败", "通知自己服务器"}) {
        EXPECT_THAT(log, testing::Not(testing::HasSubstr(word)));
    }
}

TEST_F(Bridge, UploadsSideBySideRegisterTheirOwnEscapedValues) {
    test::changeDeployment([](Deployment& settings) { settings.games.moba = {"com.moba"}; });
    write("a&os=x #配+", "x");
    write("b", "y");
    uploads.uploadFile("a&os=x #配+", sandbox::kDemoUserId, "com.moba.edition");
    uploads.uploadFile("b", sandbox::kDemoUserId, "g&uid=1");

    EXPECT_THAT(heard(), testing::UnorderedElementsAre("up TRUE a&os=x #配+ 0/0", "up TRUE b 0/0"));
    Names registered;
    for (const auto& request : stage.requests("createConfig")) {
        registered.push_back(request.field("fileName") + "|" + request.field("gid") + "|" + request.field("os"));
    }
    EXPECT_THAT(registered, testing::UnorderedElementsAre("a&os=x #配+|com.moba|ios", "b|g&uid=1|ios"));
}

TEST_F(Bridge, NoNameOrIdLeadsOutOfItsFolder) {
    const std::string url = serving("/f.nvc", "new");
    stage.home().write("Documents/x", "secret");
    write("a", "x");
    for (const std::string name : {"../x", "", ".", "..", "/x"}) {
        downloads.downloadFile(url + "?filename=" + name);
        downloads.downloadFile(url, name);
        uploads.uploadFile(name, "1", "g");
        uploads.uploadFile("a", name, "g");
        uploads.uploadFile("a", "1", name);
        browsing.syncDeleteLocal(Json::array({{{"title", name}}}).dump());
        EXPECT_THAT(heard(), ElementsAre("delete TRUE ", "update", "down FALSE " + name + " 0/0", "update",
                                         "up FALSE " + name + " 0/0", "up FALSE a 0/0", "up FALSE a 0/0"));
    }
    downloads.downloadYunCFG(url, "../x", true);

    EXPECT_THAT(heard(), IsEmpty());
    EXPECT_THAT(stage.services().takeRequests(), IsEmpty());
    EXPECT_EQ(stage.home().read("Documents/x"), "secret");
    EXPECT_THAT(files(), ElementsAre("a"));
}

TEST_F(Bridge, NoPageReplacesOrDeletesTheProductsOwnFiles) {
    const std::string url = serving("/f.nvc", "<plist/>");
    const Names own{"cloud.nvc", "local.nvc", "local.nvc.damaged-1"};
    for (const std::string& name : own) {
        write(name, "mine");
    }
    for (const std::string& name : own) {
        downloads.downloadFile(url + "?filename=" + name);
        downloads.downloadFile(url, name);
        downloads.downloadNewNVC(url, "~/Documents/cfg/" + name);
        downloads.downloadNewNVC(url, "~/Documents/cfg/./" + name);
        browsing.syncDeleteLocal(Json::array({{{"title", name}}}).dump());
        EXPECT_THAT(heard(), ElementsAre("delete FALSE ", "update", "down FALSE " + name + " 0/0", "update"));
    }
    EXPECT_THAT(stage.services().takeRequests(), IsEmpty());

    downloads.syncDownload(
        Json{{{"title", "local.nvc"}, {"configpath", url}}, {{"title", "a"}, {"configpath", url}}}.dump());
    EXPECT_THAT(heard(), ElementsAre("down FALSE local.nvc 1/2", "down TRUE a 2/2", "update"));
    downloads.downloadYunCFG(url, "local.nvc", true);
    EXPECT_THAT(heard(), ElementsAre("下载开始", "update", "import local.nvc.plist"));
    // Reading them is still the page's to do.
    uploads.uploadFile("local.nvc", sandbox::kDemoUserId, "g");
    EXPECT_THAT(heard(), ElementsAre("up TRUE local.nvc 0/0"));

    EXPECT_THAT(files(), ElementsAre("a", "cloud.nvc", "local.nvc", "local.nvc.damaged-1", "local.nvc.plist"));
    for (const std::string& name : own) {
        EXPECT_EQ(read(name), "mine");
    }
}

/// A folder that ignores case or trailing dots gives a file more names than one, as a hard or symbolic link does on any
/// folder.
struct SecondName {
    const char* name;
    const char* own;
    bool isSymbolic;
};

constexpr SecondName kSecondNames[] = {
    {"LOCAL.NVC", "local.nvc", false},  {"local.nvc.", "local.nvc", true},
    {"CLOUD.NVC", "cloud.nvc", false},  {"Local.Nvc.Damaged-1", "local.nvc.damaged-1", true},
    {"saved.plist", "local.nvc", true},
};

TEST_F(Bridge, NoNameThatReachesTheProductsOwnFilesReplacesOrDeletesThem) {
    const std::string url = serving("/f.nvc", "<plist/>");
    for (const char* own : {"local.nvc", "cloud.nvc", "local.nvc.damaged-1"}) {
        write(own, "mine");
    }
    for (const SecondName& second : kSecondNames) {
        const platform::Path own = configFolder() / second.own;
        const platform::Path name = configFolder() / second.name;
        second.isSymbolic ? std::filesystem::create_symlink(second.own, name)
                          : std::filesystem::create_hard_link(own, name);

        downloads.downloadFile(url, second.name);
        downloads.downloadNewNVC(url, std::string("~/Documents/cfg/") + second.name);
        downloads.downloadYunCFG(url, second.name, true);
        browsing.syncDeleteLocal(Json::array({{{"title", second.name}}}).dump());
        const Names answers = heard();
        EXPECT_THAT(answers,
                    testing::IsSupersetOf(Names{"delete FALSE ", "down FALSE " + std::string(second.name) + " 0/0"}))
            << second.name;
        EXPECT_THAT(answers, testing::Not(testing::Contains("import saved.plist")));
        EXPECT_EQ(read(second.name), "mine") << second.name;
        EXPECT_EQ(read(second.own), "mine") << second.name;
    }
}

TEST_F(Bridge, AFileIsJudgedByWhatItsNameReachesWhenTheDownloadArrives) {
    const std::string url = serving("/f.nvc", "new");
    write("local.nvc", "mine");
    for (const bool isSymbolic : {false, true}) {
        const platform::Path later = configFolder() / "later";
        std::filesystem::remove(later);
        downloads.downloadFile(url, "later");
        downloads.downloadNewNVC(url, "~/Documents/cfg/later");
        // Nothing reaches local.nvc under that name until the replies are on their way.
        isSymbolic ? std::filesystem::create_symlink("local.nvc", later)
                   : std::filesystem::create_hard_link(configFolder() / "local.nvc", later);
        EXPECT_THAT(heard(), testing::Contains("down FALSE later 0/0")) << isSymbolic;
        EXPECT_EQ(read("later"), "mine") << isSymbolic;
        EXPECT_EQ(read("local.nvc"), "mine") << isSymbolic;
    }
}

TEST_F(Bridge, APageHasNothingFetchedFromThePlayersOwnNetworkButAtTheDeploymentsHosts) {
    test::TestSite router(test::LoopbackHost{"127.0.0.2"});
    router.serve("/admin.nvc", {.body = "router admin password"});
    test::TestSite service;
    service.redirect("/go.nvc", router.url("/admin.nvc"));
    platform::NetworkOverrides overrides = platform::networkOverrides();
    overrides.hostAliases.emplace("router.example", router.address());
    platform::overrideNetwork(overrides);

    const Names urls{router.url("/admin.nvc"), "http://router.example/admin.nvc", service.url("/go.nvc")};
    for (const std::string& url : urls) {
        downloads.downloadFile(url + "?filename=r.plist");
        EXPECT_THAT(heard(), ElementsAre("下载开始", "callBack FALSE r.plist")) << url;
        downloads.downloadFile(url, "r");
        EXPECT_THAT(heard(), ElementsAre("down FALSE r 0/0", "update")) << url;
        downloads.downloadNewNVC(url, "~/Documents/cfg/r.nvc");
        downloads.downloadYunCFG(url, "y", true);
        EXPECT_THAT(heard(), ElementsAre("下载开始", "下载开始")) << url;
    }
    EXPECT_THAT(router.requestsFor("/admin.nvc"), IsEmpty());
    EXPECT_THAT(files(), IsEmpty());

    test::changeDeployment([&](Deployment& settings) { settings.services[Service::Page] = router.url(); });
    downloads.downloadFile(router.url("/admin.nvc"), "r");
    EXPECT_THAT(heard(), ElementsAre("down TRUE r 0/0", "update"));
}

TEST_F(Bridge, ANamedServiceOpensItsOwnPortToAPageAndNoOtherOfItsHost) {
    test::TestSite beside;
    beside.serve("/admin.nvc", {.body = "another service of this machine"});
    stage.services().addReply({.path = "/go.nvc", .reply = {.status = 302, .location = beside.url("/admin.nvc")}});
    for (const std::string& url : {beside.url("/admin.nvc"), stage.services().url("/go.nvc")}) {
        downloads.downloadFile(url, "r");
        EXPECT_THAT(heard(), ElementsAre("down FALSE r 0/0", "update")) << url;
    }
    EXPECT_THAT(beside.requestsFor("/admin.nvc"), IsEmpty());
    EXPECT_THAT(files(), IsEmpty());

    downloads.downloadFile(serving("/f.nvc", "named"), "r");
    EXPECT_THAT(heard(), ElementsAre("down TRUE r 0/0", "update"));
    EXPECT_EQ(read("r"), "named");
}

TEST_F(Bridge, NoPathLeadsOutOfTheFolder) {
    const std::string url = serving("/f.nvc", "new");
    for (const char* file : {"Documents/x", "Documents/cfg2/x", "Documents/cfg/x"}) {
        stage.home().write(file, "secret");
    }
    const Names paths{"~/Documents/x",
                      "~/Documents/cfg2/x",
                      "~/Documents/cfg/../x",
                      "~/Documents/cfg/../cfg/x",
                      "~/Documents/cfg/",
                      "Documents/cfg/x",
                      "~other/Documents/cfg/x",
                      "/etc/passwd",
                      "",
                      std::string("~/Documents/cfg/x\0y", 19)};
    for (const std::string& path : paths) {
        browsing.browseLocalFile(path);
        downloads.downloadNewNVC(url, path);
        uploads.uploadFile(path);
        EXPECT_THAT(heard(), ElementsAre(testing::StartsWith("callBack FALSE"))) << path;
    }
    EXPECT_THAT(stage.services().takeRequests(), IsEmpty());
}

TEST_F(Bridge, ADeletionFailsOnlyWhenAFileStays) {
    write("a", "x");
    write("b", "x");
    write("folder/inner", "x");
    browsing.syncDeleteLocal(R"([{"title":"a"},{"title":"gone"}])");
    browsing.syncDeleteLocal(R"([{"title":"folder"},{"title":"b"}])");

    EXPECT_THAT(heard(), ElementsAre("delete TRUE ", "update", "delete FALSE ", "update"));
    EXPECT_THAT(files(), ElementsAre("folder"));
}

TEST_F(Bridge, TheListingGroupsFilesByFolderAndItsPathsCanBeRead) {
    for (const char* name : {"a.plist", "b.nvc", "x/c.plist", "我的默认配置.plist", "Caches/d", "x/Cookies/e"}) {
        write(name, name);
    }
    browsing.browseLocalDirectory();
    const Json items = Json::parse(shown);

    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0]["PId"], items[1]["PId"]);
    EXPECT_NE(items[0]["PId"], items[2]["PId"]);
    EXPECT_EQ(items[2]["fileName"], "c.plist");
    EXPECT_EQ(items[2]["filePath"], "~/Documents/cfg/x/c.plist");
    browsing.browseLocalFile(items[2]["filePath"]);
    EXPECT_EQ(shown, "x/c.plist");
}

TEST_F(Bridge, APropertyListIsShownAsJsonAndWhatIsNoTextOrListNotAtAll) {
    write("list", R"(<?xml version="1.0"?><plist version="1.0"><array><string>a</string></array></plist>)");
    write("binary", "\xff\xfe");
    browsing.browseLocalFile("~/Documents/cfg/list");
    EXPECT_THAT(heard(), ElementsAre("showFileContent"));
    EXPECT_EQ(Json::parse(shown), Json::array({"a"}));

    // A configuration file is JSON, and the page gets its text as it is stored.
    const std::string stored = "{\"gamepad_list\" :[ ],\n  \"name\":\"配置\"}";
    write("local.nvc", stored);
    browsing.browseLocalFile("~/Documents/cfg/local.nvc");
    EXPECT_THAT(heard(), ElementsAre("showFileContent"));
    EXPECT_EQ(shown, stored);

    browsing.browseLocalFile("~/Documents/cfg/binary");
    browsing.browseLocalFile("~/Documents/cfg/missing");
    for (const char* reply : {"[1]", "junk", R"({"res":5})"}) {
        stage.reply("/fileUpload.php", "scan", reply, 1);
        browsing.browseRemoteFile();
    }
    EXPECT_THAT(heard(), IsEmpty());
}

}  // namespace
}  // namespace nv
