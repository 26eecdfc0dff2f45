#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Files, AWriteKeepsLinksAndPermissionsAndTheDraftOfALivingWriter) {
    namespace fs = std::filesystem;
    const test::TemporaryFolder folder;
    folder.write("file", "old");
    fs::permissions(folder.path() / "file", fs::perms::owner_all);
    fs::create_symlink("file", folder.path() / "link");
    const Path draft = folder.path() / ".nv-draft-1";
    const int writer = open(draft.c_str(), O_WRONLY | O_CREAT, S_IRWXU);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    folder.write("link", "new");
    EXPECT_EQ(folder.read("file"), "new");
    EXPECT_EQ(fs::status(folder.path() / "file").permissions(), fs::perms::owner_all);
    EXPECT_THAT(listDirectory(folder.path()), testing::ElementsAre("file", "link"));
    EXPECT_TRUE(fileExists(draft));

    close(writer);
    folder.write("file", "newer");
    EXPECT_FALSE(fileExists(draft));
}

TEST(Files, AJudgedWriteGoesNowhereThatItsJudgeRefusesWhenTheContentArrives) {
    namespace fs = std::filesystem;
    const test::TemporaryFolder folder;
    folder.write("kept", "old");
    fs::create_symlink("kept", folder.path() / "link");
    // Each judge stands for a folder that changes while the content is on its way.
    const struct {
        const char* name;
        const char* path;
        std::function<bool(const Path& target, int call)> judge;
        bool written;
        std::vector<std::string> files;
    } cases[] = {
        {"a target is judged with its links resolved",
         "link",
         [](const Path& target, int) { return target.filename() != "kept"; },
         false,
         {"kept", "link"}},
        {"a file that comes into being meanwhile is not replaced",
         "new",
         [&folder](const Path&, int call) {
             if (call == 1) {
                 folder.write("new", "old");
             }
             return true;
         },
         false,
         {"kept", "link", "new"}},
        {"a new file that is refused once it is there is removed again",
         "new",
         [](const Path&, int call) { return call == 1; },
         false,
         {"kept", "link"}},
        {"a file that the judge takes is written",
         "new",
         [](const Path&, int) { return true; },
         true,
         {"kept", "link", "new"}},
    };
    for (const auto& test : cases) {
        fs::remove(folder.path() / "new");
        int calls = 0;
        const bool written = writeFile(folder.path() / test.path, "new",
                                       [&](const Path& target) { return test.judge(target, ++calls); });
        EXPECT_EQ(written, test.written) << test.name;
        EXPECT_THAT(listDirectory(folder.path()), testing::ElementsAreArray(test.files)) << test.name;
        EXPECT_EQ(folder.read("kept"), "old") << test.name;
        if (fileExists(folder.path() / "new")) {
            EXPECT_EQ(folder.read("new"), test.written ? "new" : "old") << test.name;
        }
    }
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

TEST(Json, ANumberThatNoDoubleHoldsIsNullAndTheRestIsRead) {
    const std::string huge = "1" + std::string(400, '0');
    const auto value = parseJson(R"({"a": 1e999, "b": [-1E+999, 1e-999, 0.5e308, )" + huge + ", -" + huge +
                                 R"(], "c": "1e999", "d": {"e": 2}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(toJsonText(*value), R"({"a":null,"b":[null,0.0,5e+307,null,null],"c":"1e999","d":{"e":2}})");
    for (const char* text : {"[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "[1e999e1]", "[--1e999]"}) {
        EXPECT_FALSE(parseJson(text)) << text;
    }
}

TEST(PropertyList, AKeyedArchiveSurvivesWriteAndRead) {
    const Json settings = {{"名字", "值"}, {"empty", ""}, {"versions", {"1.0", "1.1"}}, {"none", Json::array()}};
    const std::string bytes = makeKeyedArchive(settings);
    EXPECT_EQ(parseKeyedArchive(bytes).value_or(Json()), settings);
    EXPECT_FALSE(parseKeyedArchive(bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(parseKeyedArchive(""));
    EXPECT_EQ(parseKeyedArchive(makeKeyedArchive({{"name", "\xB4!"}})).value_or(Json()), (Json{{"name", "\uFFFD!"}}));
}

/// A binary property list of `count` arrays, each of which holds the next one `width` times, and then a text.
std::string chainOfArrays(std::size_t count, std::size_t width, std::size_t textLength = 1) {
    const auto number = [](std::size_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    std::string bytes = "bplist00";
    std::string offsets;
    for (std::size_t index = 0; index < count; ++index) {
        offsets += number(bytes.size());
        bytes += "\xAF\x12" + number(width);
        for (std::size_t item = 0; item < width; ++item) {
            bytes += number(index + 1);
        }
    }
    offsets += number(bytes.size());
    bytes += "\x5F\x12" + number(textLength) + std::string(textLength, 'a');
    const std::string zero = number(0);
    return bytes + offsets + zero + number(0x0404) + zero + number(count + 1) + zero + zero + zero +
           number(bytes.size());
}

TEST(PropertyList, AFileThatWouldExhaustTheStackOrTheMemoryIsRefused) {
    EXPECT_EQ(toJsonText(parsePropertyList(chainOfArrays(2, 2)).value()), R"([["a","a"],["a","a"]])");
    EXPECT_FALSE(parsePropertyList(chainOfArrays(70'000, 1)));
    EXPECT_FALSE(parsePropertyList(chainOfArrays(12, 12)));
    EXPECT_FALSE(parsePropertyList(chainOfArrays(1, 50'000, 500'000)));
    EXPECT_FALSE(parsePropertyList("<plist>" + replaceAll(std::string(140'000, '.'), ".", "<array>")));
}

TEST(PropertyList, ATextWithANulIsRefused) {
    const std::string nul(1, '\0');
    EXPECT_FALSE(parsePropertyList("<plist><string>a" + nul + "</string></plist>"));
    EXPECT_FALSE(parsePropertyList(replaceAll(chainOfArrays(1, 1), "a", nul)));
}

TEST(PropertyList, AnArchiveThatHoldsItselfIsCutOff) {
    const std::string reference = "<dict><key>CF$UID</key><integer>N</integer></dict>";
    const std::string root = replaceAll(reference, "N", "1");
    const std::string text = replaceAll(reference, "N", "2");
    const auto value = parseKeyedArchive("<plist><dict><key>$top</key><dict><key>root</key>" + root +
                                         "</dict><key>$objects</key><array><true/><dict><key>NS.objects</key><array>" +
                                         text + root + root + "</array></dict><string>" + std::string(500'000, 'a') +
                                         "</string></array></dict></plist>");
    EXPECT_LT(toJsonText(value.value()).size(), 10'000'000U);
}

TEST(UserDefaults, StoredValuesAreReadLooselyAndKeptByAWrite) {
    const test::TemporaryHome home;
    const Path file = "Library/Preferences/defaults.json";
    home.write(file, R"({"word":"YES","number":2})");
    EXPECT_TRUE(UserDefaults::boolean("word"));
    EXPECT_TRUE(UserDefaults::boolean("number"));
    EXPECT_FALSE(UserDefaults::boolean("absent"));
    UserDefaults::setText("flag", "1");
    EXPECT_EQ(Json::parse(home.read(file)), (Json{{"word", "YES"}, {"number", 2}, {"flag", "1"}}));
}

TEST(Text, NumbersAreReadFromTheStartOfAText) {
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    for (const auto& [text, integer, real] :
         {Case{" +12.5px", 12, 12.5}, Case{"-7", -7, -7}, Case{"1e3", 1, 1000},
          Case{"99999999999", INT_MAX, 99999999999}, Case{"nan", 0, 0}, Case{"", 0, 0}}) {
        EXPECT_EQ(intValue(text), integer) << text;
        EXPECT_EQ(doubleValue(text), real) << text;
    }
}

}  // namespace
}  // namespace nv::platform
