#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "config/config_fixture.h"
#include "config/paths.h"
#include "platform/core/credential_store.h"
#include "platform/core/property_list.h"

namespace nv {
namespace {

using platform::Json;
using test::kSettingsFile;
using testing::HasSubstr;
using testing::Not;

using Preferences = test::ConfigTest;

TEST_F(Preferences, TheFirstStartSeedsEveryKindAndLeavesTheHotKeysFree) {
    NVPreferRecordTool& preferences = start();
    EXPECT_TRUE(platform::isDirectory(scratchFolder()));

    for (const ControllerKind kind : kControllerKinds) {
        preferences.setPeripheralType(kind);
        const NVCFGEntity* working = preferences.library().getCurrentNVC();
        ASSERT_NE(working, nullptr);
        const auto hotKeys = kind == ControllerKind::KeyboardMouse ? std::vector<int>{keyboard::kF1, keyboard::kF2}
                                                                   : std::vector<int>{gamepad::kL3, gamepad::kSelect};
        EXPECT_EQ(working->jsList.at(0).key_id, gamepad::kLeftStick);
        for (const NVCFGPropertyKey& key : working->keyList) {
            EXPECT_NE(key.key_id, kNoKey) << key.key;
            EXPECT_THAT(hotKeys, Not(testing::Contains(key.key_id))) << key.key;
        }
    }

    const NVCFGEntityList seeded = *store_.cacheLocalCFG();
    home_.write(test::kCloudFile, R"({"v1_list": [{"title": "recommended"}]})");
    start();
    EXPECT_EQ(*store_.cacheLocalCFG(), seeded);
    EXPECT_EQ(store_.cacheCloudCFG()->v1List.at(0).title, "recommended");
}

TEST_F(Preferences, AHomeThatCannotBeWrittenStillPlaysTheDefaults) {
    home_.write("Documents", "not a folder");
    EXPECT_NE(start().library().getCurrentNVC(), nullptr);
}

TEST_F(Preferences, SettingsLastInAKeyedArchive) {
    home_.write(kSettingsFile, "damaged");
    PlayerSettings& first = start().settings();
    EXPECT_TRUE(first.getSwitchIconVisibility());
    first.saveSwitchIconVisibility(false);
    first.setEnableTouchDebugPoints(true);
    first.saveTutorialFlow(2);
    first.saveCacheGamepadName("手柄");

    const PlayerSettings& second = start().settings();
    EXPECT_FALSE(second.getSwitchIconVisibility());
    EXPECT_TRUE(second.enableDebugTouch());
    EXPECT_EQ(second.getTutorailFlow(), 2);
    EXPECT_EQ(second.getCacheGamepadName(), "手柄");

    EXPECT_TRUE(runPython(R"(
with open('Documents/settings.plist', 'rb') as file:
    archive = plistlib.load(file)
def unpack(reference):
    value = archive['$objects'][reference.data]
    if isinstance(value, str):
        return value
    elements = [unpack(element) for element in value['NS.objects']]
    return dict(zip(map(unpack, value['NS.keys']), elements)) if 'NS.keys' in value else elements
settings = unpack(archive['$top']['root'])
assert settings == {'kVersions': ['1.2'], 'kSwitchIconVisibility': 'NO', 'kEnableDebugTouchPoints': '1',
                    'kTutorialFlow': '2', 'kGamepadName': '手柄'}, settings
)"));
}

TEST_F(Preferences, TheQuickSwitchSettingIsStoredAndThenAlwaysAnnounced) {
    PlayerSettings& settings = start().settings();
    std::vector<bool> seen;
    const auto observation =
        kChangeConfigurationNotification.observe([&] { seen.push_back(settings.enableTouchChangeConfiguration()); });
    for (const bool enable : {false, true, true}) {
        settings.setEnableTouchChangeConfiguration(enable);
    }
    EXPECT_EQ(seen, (std::vector{false, true, true}));
}

TEST_F(Preferences, KeysArePostedOnlyWhileCaptureIsOn) {
    KeyEvents& events = start().keyEvents();
    std::vector<int> seen;
    const auto observation = kKeyEventNotification.observe([&](const KeyEvent& event) { seen.push_back(event.key); });
    events.postNotificationKeyEvent(4);
    events.setEnablePostKeyEvent(true);
    events.postNotificationKeyEvent(5);
    EXPECT_EQ(seen, std::vector{5});
}

TEST_F(Preferences, TheSignTokenStaysOutOfTheSettingsFile) {
    start().account().saveUserInfo({.id = "42", .name = "player", .sign = "secret"});
    EXPECT_THAT(home_.read(kSettingsFile), Not(HasSubstr("secret")));

    NVPreferRecordTool& preferences = start();
    EXPECT_EQ(preferences.account().getUserId(), "42");
    EXPECT_EQ(preferences.account().getUserSign(), "secret");

    preferences.account().clearUserInfo();
    EXPECT_FALSE(preferences.account().getUserSign());
    EXPECT_EQ(platform::parseKeyedArchive(home_.read(kSettingsFile)), Json::parse(R"({"kVersions": ["1.2"]})"));
}

TEST_F(Preferences, ATokenInAnOlderSettingsFileMovesToTheCredentialStore) {
    home_.write(kSettingsFile, platform::makeKeyedArchive({{"kUserId", "42"}, {"kUserSign", "secret"}}));
    EXPECT_EQ(start().account().getUserSign(), "secret");
    EXPECT_EQ(platform::CredentialStore::secret("kUserSign"), "secret");
    EXPECT_THAT(home_.read(kSettingsFile), Not(HasSubstr("secret")));
}

TEST_F(Preferences, OnlyAVersionThatNeverRanIsAnUpdate) {
    home_.write(kSettingsFile, platform::makeKeyedArchive(Json::parse(R"({"kVersions": ["1.0"]})")));
    const VersionHistory& versions = start().versions();
    for (const char* known : {"", "1.0", "1.2"}) {
        EXPECT_FALSE(versions.checkUpdate(known)) << known;
    }
    EXPECT_TRUE(versions.checkUpdate("1.1"));
}

TEST(StrategyRecord, ReadsWhatTheReplyHolds) {
    const auto strategy = NVEntityStrategy::fromReply(Json::parse(R"({"data": {
        "title": "攻略", "date": "1700000000000", "show_iOS": "1", "more": {"url": "https://more", "text": "更多"},
        "category": [{"title": "a", "image": "a.png", "btn": {"type": 2, "value": "https://a", "text": "看"}},
                     7, {"title": "b", "btn": "none"}]}})"));

    EXPECT_EQ(std::tie(strategy.title, strategy.more_url, strategy.more_text, strategy.date, strategy.show_iOS),
              std::make_tuple("攻略", "https://more", "更多", 1'700'000'000'000, 1));
    EXPECT_EQ(strategy.list, (std::vector<NVEntityStrategyItem>{{"a", "a.png", "https://a", "看"}, {"b"}}));
    EXPECT_TRUE(NVEntityStrategy::fromReply({{"data", "none"}}).isEmpty());
}

TEST_F(Preferences, ADismissedStrategyOpensAgainOnlyWhenItIsNewer) {
    const auto opensAtStart = [this](int date, const Json& items) {
        GameStrategy& strategy = start().strategy();
        strategy.saveGameStrategy({{"data", {{"date", date}, {"show_iOS", 1}, {"category", items}}}});
        strategy.checkStrategyUpdate();
        return strategy.checkStrategyShow();
    };
    const Json items = Json::parse("[{}]");

    EXPECT_TRUE(opensAtStart(5, items));
    EXPECT_TRUE(opensAtStart(5, items));
    start().strategy().saveStrategyShow(0);
    EXPECT_FALSE(opensAtStart(5, items));
    EXPECT_FALSE(opensAtStart(9, Json::array()));
    EXPECT_TRUE(opensAtStart(6, items));
}

TEST_F(Preferences, TheCloudDefaultsAreDownloadedUntilTheirDateHasBeenStored) {
    constexpr const char* kUrl = "https://files/game.nvc";
    const struct {
        const char* name;
        platform::Json date;
        const char* url;
        bool succeeds;
        bool downloads;
        const char* storedDate;
    } starts[] = {
        {"the service has no file yet", 7, "", true, false, "7"},
        {"our file is missing", 7, kUrl, true, true, "7"},
        {"nothing new", 7, kUrl, true, false, "7"},
        {"a new date without an address", 8, "", true, false, "7"},
        {"the download fails", 8, kUrl, false, true, "7"},
        {"and is repeated", 8, kUrl, true, true, "8"},
        {"an empty date is nothing new", "", kUrl, true, false, "8"},
        {"a file without a date is taken", nullptr, kUrl, true, true, "8"},
    };
    for (const auto& run : starts) {
        CloudDefaults& defaults = start().cloudDefaults();
        bool downloaded = false;
        defaults.setDownloader([&](const std::string& url, const platform::Path& path, const auto& stored) {
            downloaded = url == kUrl;
            if (run.succeeds && platform::writeFile(path, "{}")) {
                stored();
            }
        });
        defaults.analyzeYunCFG({{"data", {{"date", run.date}, {"url", run.url}}}});

        EXPECT_EQ(downloaded, run.downloads) << run.name;
        EXPECT_EQ(defaults.getYunCFGDate(), run.storedDate) << run.name;
    }
}

}  // namespace
}  // namespace nv
