#include <gmock/gmock.h>

#include <QtGlobal>
#include <algorithm>
#include <string>

#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using testing::HasSubstr;

/// What the game's Qt answers when asked which version it is.
struct OtherQt {
    const char* name;
    const char* named;
    const char* library;
    /// What the log must say that the game runs on.
    const char* theirs;
};

void PrintTo(const OtherQt& qt, std::ostream* out) {
    *out << qt.name;
}

class OnAnotherQt : public testing::TestWithParam<OtherQt> {
protected:
    /// The player preloads the library that gives the game another Qt by its name, which the loader would split at a
    /// space in its folder's path.
    Process::Setup setup() const {
        const platform::Path library = NV_OTHER_QT_LIBRARY;
        return {.environment = {{"LD_PRELOAD", library.filename()},
                                {"LD_LIBRARY_PATH", library.parent_path()},
                                {"OTHER_QT_NAME", GetParam().named},
                                {"OTHER_QT_LIBRARY", GetParam().library},
                                {"XDG_DATA_HOME", home_.path()},
                                {"XDG_RUNTIME_DIR", home_.path()},
                                {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}};
    }

private:
    TemporaryFolder home_;
};

TEST_P(OnAnotherQt, TheGameRunsAsWithoutUsAndTheLogSaysWhyInOneLine) {
    Process alone({NV_GUI_PROGRAM, "--window"}, setup());
    Process joined({platform::helperProgram("nv-keymap"), NV_GUI_PROGRAM, "--window"}, setup());

    EXPECT_EQ(joined.wait(), alone.wait());
    // No overlay over the game's window, and the game's children get the player's preload and search path.
    EXPECT_THAT(alone.output(), HasSubstr("windows [game]"));
    EXPECT_EQ(withoutSanitizerRuntime(joined.output()), alone.output());
    EXPECT_EQ(alone.log(), "");
    EXPECT_THAT(joined.log(), testing::AllOf(HasSubstr(GetParam().theirs), HasSubstr(QT_VERSION_STR)));
    EXPECT_EQ(std::ranges::count(joined.log(), '\n'), 1) << joined.log();
}

const OtherQt kOtherQts[] = {
    {"AnotherRelease", "7.0.1", "7.0.1", "7.0.1"},
    {"AnotherPatchNamed", "6.4.99", QT_VERSION_STR, "6.4.99"},
    {"AnotherLibrary", QT_VERSION_STR, "6.4.98", "6.4.98"},
};

INSTANTIATE_TEST_SUITE_P(Versions, OnAnotherQt, testing::ValuesIn(kOtherQts),
                         [](const testing::TestParamInfo<OtherQt>& info) { return info.param.name; });

}  // namespace
}  // namespace nv::test
