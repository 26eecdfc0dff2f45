#include <gmock/gmock.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <nlohmann/json.hpp>

#include "platform/core/property_list.h"
#include "platform/core/text.h"
#include "platform/core/user_defaults.h"
#include "support/temporary_home.h"

namespace nv::platform {
namespace {

TEST(Files, AWriteThatRunsOutOfRoomFailsAndKeepsTheOldContent) {
    const test::TemporaryFolder folder;
    folder.write("file", "old");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{10, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeFile(folder.path() / "file", std::string(100, 'x'));
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_FALSE(written);
    EXPECT_EQ(folder.read("file"), "old");
    EXPECT_THAT(listDirectory(folder.path()), testing::ElementsAre("file"));
}

TEST(Json, BottomlessNestingIsCutOffAndTheRestIsRead) {
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    const auto value = parseJson(R"({"text":"[{\"\\","deep":)" + deep + R"(,"last":1e30})");
    ASSERT_TRUE(value);
    EXPECT_EQ(textOf(member(*value, "text")), "[{\"\\");
    EXPECT_EQ(intOf(member(*value, "last")), INT_MAX);
    EXPECT_LT(toJsonText(*value).size(), 1000U);
    EXPECT_FALSE(parseJson("{\"cut\":"));
}

TEST(PropertyList, AKeyedArchiveSurvivesWriteAndRead) {
    const Json settings = {{"名字", "值"}, {"empty", ""}, {"versions", {"1.0", "1.1"}}, {"none", Json::array()}};
    const std::string bytes = makeKeyedArchive(settings);
    EXPECT_EQ(parseKeyedArchive(bytes).value_or(Json()), settings);
    EXPECT_FALSE(parseKeyedArchive(bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(parseKeyedArchive(""));
}

TEST(UserDefaults, StoredValuesAreReadLooselyAndKeptByAWrite) {
    const test::TemporaryHome home;
    const Path file = "Library/Preferences/defaults.json";
    home.write(file, R"({"word":"YES","number":2})");
    EXPECT_TRUE(UserDefaults::boolean("word"));
    EXPECT_TRUE(UserDefaults::boolean("number"));
    EXPECT_FALSE(UserDefaults::boolean("absent"));
    UserDefaults::setBoolean("flag", true);
    EXPECT_EQ(Json::parse(home.read(file)), (Json{{"word", "YES"}, {"number", 2}, {"flag", true}}));
}

TEST(Text, NumbersAreReadFromTheStartOfAText) {
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    for (const auto& [text, integer, real] : {Case{" +12.5px", 12, 12.5}, Case{"-7", -7, -7}, Case{"1e3", 1, 1000},
                                              Case{"99999999999", INT_MAX, 99999999999}, Case{"nan", 0, 0}, Case{"", 0, 0}}) {
        EXPECT_EQ(intValue(text), integer) << text;
        EXPECT_EQ(doubleValue(text), real) << text;
    }
}

}  // namespace
}  // namespace nv::platform
