#include <fmt/core.h>
#include <gmock/gmock.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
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
    for (const char* way : {"exit", "exit-in-loop", "exit-from-thread", "return", "return-undestroyed", "quick-exit"}) {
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
