#include <gmock/gmock.h>

#include "libraries.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

using testing::IsEmpty;

/// The mangled names that a library of ours offers to the process.
std::vector<std::string> exportsOf(const char* library) {
    Process nm({"nm", "--dynamic", "--defined-only", "--format=just-symbols",
                platform::resourceBundleDirectory().parent_path() / library});
    EXPECT_EQ(nm.wait(), 0) << nm.log();
    std::vector<std::string> names = platform::split(nm.output(), "\n");
    std::erase(names, "");
    return names;
}

TEST(Isolation, TheLibrariesExportNothingThatAGameCouldDefineToo) {
    EXPECT_THAT(exportsOf(kProductLibrary), IsEmpty());
    // The loader takes the C library's exit(), its start of main(), its ways of setting a signal handler and its
    // jumps over, so that our work stops before anything that exit() destroys, and offers the platform layer names
    // for that and for holding the handlers while our work runs; and it takes the start of a thread, so that each of
    // ours is made blocking the game's signals, with names for marking where ours start.
    EXPECT_THAT(
        exportsOf(kLoaderLibrary),
        testing::UnorderedElementsAre("exit", "__libc_start_main", "sigaction", "signal", "bsd_signal", "sysv_signal",
                                      "__sysv_signal", "sigset", "siginterrupt", "longjmp", "_longjmp", "siglongjmp",
                                      "__longjmp_chk", kLeavingHooksSymbol, kHeldWorkSymbol, kReleaseHeldSymbol,
                                      "pthread_create", kOurThreadStartsSymbol, kOurThreadStartsEndSymbol));

    // Members of nv::platform, with their tables and thunks.
    const auto isOurs = testing::MatchesRegex("_Z(T[A-Z]|T[hv][n0-9_]+)?NK?2nv8platform.*");
    EXPECT_THAT(exportsOf(kPlatformLibrary), testing::AllOf(Not(IsEmpty()), Each(isOurs)));
}

/// The libraries that a library of ours needs and that lie in our folder.
std::vector<std::string> oursNeededBy(const char* library) {
    const platform::Path folder = platform::resourceBundleDirectory().parent_path();
    Process readelf({"readelf", "--dynamic", "--wide", folder / library});
    EXPECT_EQ(readelf.wait(), 0) << readelf.log();
    std::vector<std::string> needed;
    // Such as " 0x0000000000000001 (NEEDED)  Shared library: [libnvplatform.so]".
    constexpr std::string_view kEntry = "Shared library: [";
    for (const std::string& line : platform::split(readelf.output(), "\n")) {
        const std::size_t start = line.find(kEntry);
        if (line.find("(NEEDED)") == std::string::npos || start == std::string::npos || !line.ends_with(']')) {
            continue;
        }
        const std::string name = line.substr(start + kEntry.size(), line.size() - start - kEntry.size() - 1);
        if (platform::fileExists(folder / name)) {
            needed.push_back(name);
        }
    }
    return needed;
}

TEST(Isolation, TheLoaderBringsEveryLibraryOfOursThatTheGameNeedsAfterThoseThatItNeeds) {
    EXPECT_THAT(oursNeededBy(kLoaderLibrary), IsEmpty());
    const std::vector<std::string> loaded(std::begin(kGameLibraries), std::end(kGameLibraries));
    for (auto library = loaded.begin(); library != loaded.end(); ++library) {
        EXPECT_THAT(oursNeededBy(library->c_str()), testing::Each(testing::AnyOfArray(loaded.begin(), library)))
            << *library;
    }
}

TEST(Isolation, AQtProgramWithoutAGuiRunsAsIfTheLibraryWereNotThere) {
    const TemporaryFolder home;
    const Process::Setup setup{.environment = {{"HOME", home.path()}, {"XDG_DATA_HOME", home.path()}}};
    Process alone({NV_CONSOLE_PROGRAM}, setup);
    Process joined({platform::helperProgram("nv-keymap"), NV_CONSOLE_PROGRAM}, setup);

    EXPECT_EQ(alone.wait(), 5);
    EXPECT_EQ(joined.wait(), 5);
    EXPECT_EQ(joined.output(), alone.output());
    EXPECT_EQ(joined.log(), "");
    EXPECT_THAT(platform::listDirectory(home.path()), IsEmpty());
}

// The game's handlers run through ours, so that one that calls exit() over our work waits for its end; the game still
// has them as it set them, with their flags and masks, each way that it sets them.
TEST(Isolation, AGameHasItsSignalHandlersAsItSetThem) {
    const TemporaryFolder home;
    const Process::Setup setup{.environment = {{"HOME", home.path()}, {"XDG_DATA_HOME", home.path()}}};
    Process alone({NV_SIGNAL_HANDLERS}, setup);
    Process joined({platform::helperProgram("nv-keymap"), NV_SIGNAL_HANDLERS}, setup);

    EXPECT_EQ(alone.wait(), 3) << alone.log();
    EXPECT_EQ(joined.wait(), 3) << joined.log();
    EXPECT_EQ(joined.output(), alone.output());
}

// A thread that our code marks as one of ours is born blocking the signals from outside, with the stack, the detach
// state and the mask of the attributes that it is made with, which are as they were afterwards; the calling thread's
// mask never changes, and any other thread is made as without us.
TEST(Isolation, AThreadOfOursIsBornBlockingTheGamesSignalsAndEveryOtherAsWithoutUs) {
    Process joined({platform::helperProgram("nv-keymap"), NV_THREAD_STARTS});
    EXPECT_EQ(joined.wait(), 0) << joined.output() << joined.log();
}

}  // namespace
}  // namespace nv::test
