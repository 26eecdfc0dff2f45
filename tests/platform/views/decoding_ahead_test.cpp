#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/image_view.h"
#include "support/process.h"
#include "support/stage.h"

namespace nv::platform {
namespace {

constexpr QSize kPictureSize(2000, 1200);
constexpr int kPictures = 3;
/// As many as the pool has.
constexpr int kDecodingThreads = 2;
constexpr std::size_t kProgramsAtOnce = 6;
constexpr const char* kWaysOfLeaving[] = {"exit",   "exit-in-loop",       "exit-from-thread",
                                          "return", "return-undestroyed", "quick-exit"};
/// What a picture is loaded by: its format and size.
constexpr std::size_t kPngHeaderLength = 24;

/// Noise, which takes as long to decode as a picture can.
std::string noisePng() {
    QImage pixels(kPictureSize, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(pixels.scanLine(y));
        QRandomGenerator::global()->fillRange(line, pixels.width());
    }
    QBuffer buffer;
    pixels.save(&buffer, "png");
    return buffer.data().toStdString();
}

int threadCount() {
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class DecodingAheadTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        pictures_ = std::make_unique<test::TemporaryFolder>();
        for (int index = 0; index < kPictures; ++index) {
            pictures_->write(fmt::format("noise{}.png", index), noisePng());
        }
    }
    static void TearDownTestSuite() { pictures_.reset(); }

    static std::vector<std::string> files() {
        std::vector<std::string> names;
        for (int index = 0; index < kPictures; ++index) {
            names.push_back(pictures_->path() / fmt::format("noise{}.png", index));
        }
        return names;
    }

private:
    static inline std::unique_ptr<test::TemporaryFolder> pictures_;
};

/// Has a program give our threads that work and leave in every way, at moments from before the work begins to well into
/// it. Each must end cleanly.
void expectEveryWayOfLeavingClean(const std::vector<std::string>& work) {
    struct Run {
        std::string way;
        int microseconds;
    };
    std::vector<Run> runs;
    for (const char* way : kWaysOfLeaving) {
        for (const int microseconds : {0, 500, 1000, 2000, 3000, 4000, 6000, 8000, 12000, 20000, 40000, 80000}) {
            runs.push_back({way, microseconds});
        }
    }
    for (std::size_t first = 0; first < runs.size(); first += kProgramsAtOnce) {
        std::vector<std::pair<const Run*, std::unique_ptr<test::Process>>> programs;
        for (std::size_t index = first; index < std::min(runs.size(), first + kProgramsAtOnce); ++index) {
            std::vector<std::string> command{NV_LEAVING_PROGRAM, runs[index].way,
                                             std::to_string(runs[index].microseconds)};
            std::ranges::copy(work, std::back_inserter(command));
            programs.emplace_back(&runs[index], std::make_unique<test::Process>(command));
        }
        for (auto& [run, program] : programs) {
            EXPECT_EQ(program->wait(), 0) << run->way << " after " << run->microseconds << " µs\n" << program->log();
        }
    }
}

TEST_F(DecodingAheadTest, AGameThatLeavesWhilePicturesAreDecodedEndsCleanlyInEveryWay) {
    expectEveryWayOfLeavingClean(files());
}

// As a picture on a file system that has stopped answering: its file gives the header that is read as the picture is
// loaded, and then nothing, for as long as the test holds it open.
TEST_F(DecodingAheadTest, AGameThatLeavesWhileADecodeWaitsForItsFileForGoodEndsInEveryWay) {
    const test::TemporaryFolder folder;
    const std::string header = readFile(files().front()).value().substr(0, kPngHeaderLength);
    std::vector<int> held;
    const auto closeHeld = qScopeGuard([&] { std::ranges::for_each(held, close); });
    std::vector<std::pair<const char*, std::unique_ptr<test::Process>>> programs;
    for (const char* way : kWaysOfLeaving) {
        const Path picture = folder.path() / fmt::format("{}.png", way);
        ASSERT_EQ(mkfifo(picture.c_str(), S_IRUSR | S_IWUSR), 0);
        // Held for writing too, so that a read finds neither bytes nor the file's end.
        held.push_back(open(picture.c_str(), O_RDWR));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(write(held.back(), header.data(), header.size()), std::ssize(header));
        programs.emplace_back(
            way, std::make_unique<test::Process>(std::vector<std::string>{NV_LEAVING_PROGRAM, way, "0", picture}));
    }
    for (auto& [way, program] : programs) {
        EXPECT_EQ(program->wait(), 0) << way << '\n' << program->log();
    }
}

// The decode under way as the game leaves gives up at its next read, rather than hold exit() until the picture is
// decoded: the picture's file gives it some bytes more once the stop has begun, and then nothing.
TEST_F(DecodingAheadTest, ADecodeUnderWayGivesUpAsTheGameLeaves) {
    test::Process program({NV_LEAVING_PROGRAM, "stopped-mid-decode", "0", files().front()});
    EXPECT_EQ(program.wait(), 0) << program.log();
}

// A decode that has not ended when the pool's stop gives it up, as the application object ends, is left to itself: it
// hands nothing back as it ends, and the stop that exit() runs later does not wait for it anew.
TEST(PicturePoolTest, ADecodeThatOutlastsTheStopIsLeftToItself) {
    std::vector<std::pair<const char*, std::unique_ptr<test::Process>>> programs;
    for (const char* way : {"late-decode", "twice-stopped"}) {
        programs.emplace_back(way,
                              std::make_unique<test::Process>(std::vector<std::string>{NV_LEAVING_PROGRAM, way, "0"}));
    }
    for (auto& [way, program] : programs) {
        EXPECT_EQ(program->wait(), 0) << way << '\n' << program->log();
    }
}

// The thread that finds a request's proxy is ours too, and so is the one that looks up a page's host. Nothing listens
// on the port: the request fails once it is sent, and the page's as soon as its host is found on this machine.
TEST(NetworkAccessTest, AGameThatLeavesWhileARequestIsPreparedEndsCleanlyInEveryWay) {
    for (const char* address : {"https://127.0.0.1:9/", "http://127.0.0.1:9/", "page:http://localhost:9/"}) {
        expectEveryWayOfLeavingClean({address});
    }
}

TEST_F(DecodingAheadTest, KeepsToItsOwnThreadsAndTellsTestsWhenItIsDone) {
    test::Stage stage({1000, 600});
    View* panel = stage.add(Rect{0, 0, 1000, 600});
    panel->setHidden(true);
    for (const std::string& file : files()) {
        // Drawn smaller, so that each decode scales its picture too.
        panel->add<ImageView>(Rect{0, 0, 900, 540}, Image::load(file, "noise"));
    }
    const int threadsBefore = threadCount();
    panel->preparePicturesAhead();
    EXPECT_TRUE(hasPicturesDecodingAhead());
    stage.settle();
    EXPECT_FALSE(hasPicturesDecodingAhead());
    // Idle threads linger for a while, so every thread that has helped is still there.
    EXPECT_LE(threadCount(), threadsBefore + kDecodingThreads);

    // Only a picture that came later is decoded when the panel is first drawn.
    panel->add<ImageView>(Rect{0, 0, 900, 540}, Image::load(files().front(), "late"));
    panel->setHidden(false);
    const int decodedBefore = picturesDecodedOnDemand();
    stage.colorAt({10, 10});
    EXPECT_EQ(picturesDecodedOnDemand(), decodedBefore + 1);
}

}  // namespace
}  // namespace nv::platform
