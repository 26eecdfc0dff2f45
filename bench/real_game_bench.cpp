// What the library adds to an unmodified game while a controller is connected and nobody plays, before any controller
// has come, and while the Bluetooth tips play. Two copies of pentobi run at the same time, each on an X server of its
// own: one under nv-keymap, one with a bare 60 Hz timer.

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <vector>

#include "figures.h"
#include "support/desktop.h"
#include "support/mock_bluez.h"

namespace nv::bench {
namespace {

/// Long enough for the toasts to go and for the start-up requests to give up.
constexpr double kSettlingSeconds = 8;
/// The figure is the median of the windows' ratios, over pairs of runs started afresh: a single window's turns on what
/// the machine or either game did in it, and one pair of runs differs from the next as a whole.
constexpr int kIdleRuns = 3;
constexpr int kIdleWindows = 5;
constexpr double kIdleWindowSeconds = 2;
constexpr double kMostTimeRatio = 1.5;
constexpr double kMostAddedMegabytes = 20;
/// What every game pays before a controller or a screen of ours is needed.
constexpr double kUnconnectedSeconds = 5;
constexpr double kMostAddedMegabytesUnconnected = 14;

void letPass(double seconds) {
    const double end = wallTime() + seconds;
    test::eventually([end] { return wallTime() >= end; });
}

/// Of all its threads.
double processorSeconds(const test::Process& process) {
    clockid_t clock{};
    timespec time{};
    clock_getcpuclockid(process.id(), &clock);
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

/// A field of the kernel's status file, such as "VmRSS:".
double megabytes(const test::Process& process, std::string_view field) {
    std::ifstream status(fmt::format("/proc/{}/status", process.id()));
    for (std::string word; status >> word && word != field;) {
    }
    double kibibytes = 0;
    status >> kibibytes;
    return kibibytes * 1024 / 1e6;
}

/// What one pair of runs has measured.
struct Idle {
    std::vector<double> bareLoads;
    std::vector<double> loads;
    std::vector<double> ratios;
    platform::Rect window;
    double addedResident = 0;
    double addedFromFiles = 0;
};

/// Starts the two games afresh and measures them side by side, so that each window has both under the same load of
/// the machine.
void measureIdleRun(Idle& idle) {
    const test::PrivateBus bus;
    test::MockBluez bluez(bus);
    bluez.connectController();
    bluez.resolveServices();

    const test::Desktop bareDesktop;
    const test::Desktop desktop;
    test::Pentobi bare(bareDesktop, {}, {.environment = {{"LD_PRELOAD", NV_BARE_TIMER_LIBRARY}}});
    test::Pentobi game(desktop, {platform::helperProgram("nv-keymap")},
                       {.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}}});
    ASSERT_TRUE(test::eventually([&] { return !bluez.writes().empty(); })) << game.process().log();
    bluez.notify({128, 128, 128, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    letPass(kSettlingSeconds);

    for (int index = 0; index < kIdleWindows; ++index) {
        const double bareStart = processorSeconds(bare.process());
        const double start = processorSeconds(game.process());
        letPass(kIdleWindowSeconds);
        idle.bareLoads.push_back((processorSeconds(bare.process()) - bareStart) / kIdleWindowSeconds);
        idle.loads.push_back((processorSeconds(game.process()) - start) / kIdleWindowSeconds);
        idle.ratios.push_back(idle.loads.back() / idle.bareLoads.back());
    }
    idle.window = game.frame();
    idle.addedResident = megabytes(game.process(), "VmRSS:") - megabytes(bare.process(), "VmRSS:");
    idle.addedFromFiles = megabytes(game.process(), "RssFile:") - megabytes(bare.process(), "RssFile:");
}

void measure() {
    Idle idle;
    std::vector<double> resident;
    std::vector<double> fromFiles;
    for (int run = 0; run < kIdleRuns && !testing::Test::HasFailure(); ++run) {
        measureIdleRun(idle);
        resident.push_back(idle.addedResident);
        fromFiles.push_back(idle.addedFromFiles);
    }
    if (testing::Test::HasFailure()) {
        return;
    }
    const double ratio = median(idle.ratios);
    printHeading(fmt::format("In pentobi at {}x{}, connected and idle, the median of {} runs of {} windows of {} s",
                             idle.window.width, idle.window.height, kIdleRuns, kIdleWindows, kIdleWindowSeconds));
    printFigure("Processor time with a bare 60 Hz timer", fmt::format("{:.2f} ms/s", median(idle.bareLoads) * 1000));
    printFigure("Processor time with the library", fmt::format("{:.2f} ms/s", median(idle.loads) * 1000));
    printFigure("  against the bare timer", fmt::format("{:.2f} x", ratio), fmt::format("at most {} x", kMostTimeRatio),
                ratio <= kMostTimeRatio);
    printFigure("Resident memory added", fmt::format("{:.1f} MB", median(resident)),
                fmt::format("at most {} MB", kMostAddedMegabytes), median(resident) <= kMostAddedMegabytes);
    printFigure("  of it code and fonts, mapped from files", fmt::format("{:.1f} MB", median(fromFiles)));
}

/// A colour of the Bluetooth tips' scene, its sky, which the game does not have.
constexpr std::uint32_t kTipsSky = 0x1b2a41;
/// The tips' sky covers more of the window than this share.
constexpr double kLeastSkyShare = 0.02;
/// Measured before the tips read their pictures, which they do a second before they open.
constexpr double kSecondsBeforeTips = 2;
constexpr double kTipsOpenSeconds = 10;
constexpr double kAfterTipsSeconds = 3;
constexpr double kMostTipsTimeRatio = 5;
constexpr double kMostTipsMegabytes = 20;
constexpr double kMostLeftMegabytes = 1;

bool showsTips(const test::Desktop& desktop, platform::Rect window) {
    const std::vector<std::uint32_t> pixels = desktop.pixels(window);
    return static_cast<double>(std::ranges::count(pixels, kTipsSky)) >
           kLeastSkyShare * static_cast<double>(pixels.size());
}

/// Where the tips have their close button: their card takes these shares of the window, and a dialog unit is a
/// thousandth of a long side like this one.
platform::Point tipsCloseButton(platform::Rect window) {
    constexpr platform::Size kCardShare{0.75, 0.9};
    constexpr double kUnitsPerLongSide = 1000;
    constexpr double kButtonCentreInUnits = 25;
    const double inset = kButtonCentreInUnits * std::max(window.width, window.height) / kUnitsPerLongSide;
    const platform::Rect card =
        platform::Rect::around(window.center(), {kCardShare.width * window.width, kCardShare.height * window.height});
    return {card.right() - inset, card.y + inset};
}

/// With no system bus Bluetooth reads as off, and the tips open by themselves. What they cost while they play, and
/// what of it stays once the player has closed them.
void measureBluetoothTips() {
    const test::Desktop bareDesktop;
    const test::Desktop desktop;
    test::Pentobi bare(bareDesktop, {}, {.environment = {{"LD_PRELOAD", NV_BARE_TIMER_LIBRARY}}});
    test::Pentobi game(desktop, {platform::helperProgram("nv-keymap")});
    const platform::Rect window = game.frame();
    const auto added = [&](std::string_view field) {
        return megabytes(game.process(), field) - megabytes(bare.process(), field);
    };

    struct Sample {
        double time;
        double resident;
        double fromFiles;
    };
    const auto sample = [&] { return Sample{wallTime(), added("VmRSS:"), added("RssFile:")}; };
    std::vector<Sample> history;
    ASSERT_TRUE(test::eventually([&] {
        history.push_back(sample());
        return showsTips(desktop, window);
    })) << game.process().log();
    const double opened = wallTime();
    const auto later =
        std::ranges::find_if(history, [&](const Sample& s) { return s.time >= opened - kSecondsBeforeTips; });
    const Sample before = later == history.begin() ? *later : *std::prev(later);

    const double bareStart = processorSeconds(bare.process());
    const double start = processorSeconds(game.process());
    letPass(kTipsOpenSeconds);
    const double bareLoad = (processorSeconds(bare.process()) - bareStart) / kTipsOpenSeconds;
    const double load = (processorSeconds(game.process()) - start) / kTipsOpenSeconds;
    const Sample open = sample();

    desktop.click(tipsCloseButton(window));
    ASSERT_TRUE(test::eventually([&] { return !showsTips(desktop, window); })) << "the tips stay open";
    letPass(kAfterTipsSeconds);
    const Sample after = sample();

    printHeading(fmt::format("In pentobi at {}x{}, with Bluetooth off and the tips open", window.width, window.height));
    printFigure("Processor time with a bare 60 Hz timer", fmt::format("{:.2f} ms/s", bareLoad * 1000));
    printFigure("Processor time with the library", fmt::format("{:.2f} ms/s", load * 1000));
    printFigure("  against the bare timer", fmt::format("{:.2f} x", load / bareLoad),
                fmt::format("at most {} x", kMostTipsTimeRatio), load <= kMostTipsTimeRatio * bareLoad);
    const auto shown = [](const Sample& s) {
        return fmt::format("{:.1f} MB, {:.1f} from files", s.resident, s.fromFiles);
    };
    printFigure(fmt::format("Resident memory added {} s before they open", kSecondsBeforeTips), shown(before));
    printFigure("  while they are open", shown(open), fmt::format("at most {} MB", kMostTipsMegabytes),
                open.resident <= kMostTipsMegabytes);
    printFigure(fmt::format("  {} s after they close", kAfterTipsSeconds), shown(after),
                fmt::format("within {} MB of before", kMostLeftMegabytes),
                std::abs(after.resident - before.resident) <= kMostLeftMegabytes);
}

/// With Bluetooth on, the system knows the controller but does not hold it connected.
void measureUnconnected() {
    printHeading(fmt::format("In pentobi {} s after its start, before any controller or screen", kUnconnectedSeconds));
    for (const bool isBluetoothOn : {true, false}) {
        std::optional<test::PrivateBus> bus;
        std::optional<test::MockBluez> bluez;
        test::Process::Setup setup;
        if (isBluetoothOn) {
            bluez.emplace(bus.emplace());
            setup.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus->address()}};
        }
        const test::Desktop bareDesktop;
        const test::Desktop desktop;
        test::Pentobi bare(bareDesktop, {}, {.environment = {{"LD_PRELOAD", NV_BARE_TIMER_LIBRARY}}});
        const double start = wallTime();
        test::Pentobi game(desktop, {platform::helperProgram("nv-keymap")}, setup);
        letPass(start + kUnconnectedSeconds - wallTime());
        const double added = megabytes(game.process(), "VmRSS:") - megabytes(bare.process(), "VmRSS:");
        printFigure(fmt::format("Resident memory added, Bluetooth {}", isBluetoothOn ? "on" : "off"),
                    fmt::format("{:.1f} MB", added), fmt::format("at most {} MB", kMostAddedMegabytesUnconnected),
                    added <= kMostAddedMegabytesUnconnected);
    }
}

}  // namespace
}  // namespace nv::bench

int main(int argc, char** argv) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    const QCoreApplication application(argc, argv);
    nv::bench::measure();
    nv::bench::measureBluetoothTips();
    nv::bench::measureUnconnected();
    return testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS;
}
