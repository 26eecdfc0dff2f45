// The mapping engine on its own: a tick at rest, a tick with every slot busy, and a load.

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdlib>

#include "engine/mapping.h"
#include "figures.h"

namespace {

using namespace nv;

struct CountingDelegate final : NVJSDelegate {
    void onTouchBegin(int /*slot*/, float /*x*/, float /*y*/) override { ++down; }
    void onTouchMove(int /*slot*/, float /*x*/, float /*y*/) override {}
    void onTouchEnd(int /*slot*/) override { --down; }
    void update_mouse_data(bool /*click*/, float /*x*/, float /*y*/, bool /*enable*/) override {}

    int down = 0;
};

/// 100 keys. The first eight buttons have one event each; with both sticks that fills the slots.
NVCFGEntity fullConfiguration() {
    NVCFGEntity entity;
    for (int index = 0; index < 100; ++index) {
        constexpr std::array kTypes{KeyType::LeftStickLink, KeyType::Click, KeyType::RightStickLink, KeyType::MapView};
        entity.keyList.push_back({.key_id = index < 8 ? index : 8 + index % 44,
                                  .x = 0.5F,
                                  .y = 0.5F,
                                  .type = kTypes.at(static_cast<std::size_t>(index) % kTypes.size()),
                                  .js_link = 0,
                                  .radius = 40});
    }
    entity.jsList = {{.key_id = gamepad::kLeftStick, .x = 0.2F, .y = 0.7F, .type = StickMode::Joystick, .radius = 63},
                     {.key_id = gamepad::kRightStick, .x = 0.7F, .y = 0.4F, .type = StickMode::View}};
    return entity;
}

InputBuffer report(std::uint8_t buttons, std::uint8_t stickX) {
    InputBuffer buffer;
    buffer.setDataCache(std::array<std::uint8_t, 14>{stickX, 128, stickX, 128, buttons});
    return buffer;
}

struct Rig {
    Rig() { engine.kx_file_parsing_new(fullConfiguration()); }

    CountingDelegate delegate;
    NVMapping engine{delegate, [] { return platform::Size{1920, 1080}; }};
};

std::size_t allocations = 0;

void tick(benchmark::State& state, std::array<InputBuffer, 2> buffers) {
    Rig rig;
    std::size_t turn = 0;
    const std::size_t before = allocations;
    for ([[maybe_unused]] const auto iteration : state) {
        rig.engine.T5_gpdata_process(buffers[++turn % 2]);
    }
    const auto allocated = static_cast<double>(allocations - before);
    state.counters["allocations"] = allocated;
    state.counters["touches"] = rig.delegate.down;
}

void load(benchmark::State& state) {
    Rig rig;
    const NVCFGEntity entity = fullConfiguration();
    for ([[maybe_unused]] const auto iteration : state) {
        rig.engine.kx_file_parsing_new(entity);
    }
}

BENCHMARK_CAPTURE(tick, idle, std::array{report(0, 128), report(0, 128)})->Name("Idle tick");
BENCHMARK_CAPTURE(tick, busy, std::array{report(0xFF, 255), report(0xFF, 0)})->Name("Busy tick");
BENCHMARK(load)->Name("Loading the configuration");

class FigureReporter final : public benchmark::BenchmarkReporter {
    bool ReportContext(const Context& /*context*/) override {
        bench::printHeading("The engine, with 100 keys mapped");
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bench::printFigure(run.benchmark_name(), fmt::format("{:.0f} ns", run.GetAdjustedCPUTime()));
            if (const auto touches = run.counters.find("touches");
                touches != run.counters.end() && touches->second > 0) {
                const double allocated = run.counters.at("allocations");
                bench::printFigure(fmt::format("  allocations, with {} touches down", touches->second.value),
                                   fmt::format("{}", allocated), "none", allocated == 0);
            }
        }
    }
};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    return std::malloc(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
