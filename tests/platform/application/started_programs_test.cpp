#include <gmock/gmock.h>

#include <string>

#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {
namespace {

/// More than any pipe holds, as a window manager writes at its start while it holds the display grabbed, so that
/// another program waits for it.
constexpr int kWrittenBytes = 256 * 1024;

// A program that writes more than a pipe holds, to either channel, goes on while the test waits for another, which
// waits for the first to be done.
TEST(StartedPrograms, NeverWaitForTheTestToReadWhatTheyWrite) {
    for (const char* channel : {"1", "2"}) {
        const TemporaryFolder folder;
        const std::string done = (folder.path() / "done").string();
        Process writer({"sh", "-c", "head -c \"$0\" /dev/zero >&\"$1\" && : >\"$2\"", std::to_string(kWrittenBytes),
                        channel, done});
        Process waiting({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done", done});
        EXPECT_EQ(waiting.wait(), 0) << channel;
        EXPECT_EQ(writer.wait(), 0) << channel;
        const std::string& written = std::string(channel) == "1" ? writer.output() : writer.log();
        EXPECT_EQ(written.size(), static_cast<std::size_t>(kWrittenBytes)) << channel;
    }
}

}  // namespace
}  // namespace nv::test
