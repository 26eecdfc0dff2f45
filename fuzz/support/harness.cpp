#include "support/harness.h"

#include <fmt/core.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "config/preferences.h"
#include "host/deployment.h"
#include "platform/core/environment.h"
#include "platform/core/run_loop.h"

namespace nv::fuzz {
namespace {

constexpr std::string_view kDeployment = R"({
    "services": {"api": "https://api.test", "ios_api": "https://api.test", "strategy": "https://api.test",
                 "sync": "https://sync.test", "account": "https://account.test"},
    "storage": {"endpoint": "https://storage.test", "file_host": "files.test", "operator": "a", "password": "b"}})";

/// In memory, because every write is flushed.
platform::Path makeHome() {
    std::string pattern = "/dev/shm/nv-fuzz-XXXXXX";
    require(mkdtemp(pattern.data()) != nullptr, "a home can be made");
    return pattern;
}

void setUp() {
    static const platform::Path home = makeHome();
    std::atexit([] { std::filesystem::remove_all(home); });
    platform::overrideEnvironment({.bundleIdentifier = "com.example.game", .version = "1.0", .home = home});
    platform::ManualClock::install();
    Deployment settings;
    settings.merge(kDeployment);
    overrideDeployment(settings);
}

}  // namespace

void require(bool kept, std::string_view promise) {
    if (!kept) {
        fmt::print(stderr, "Broken promise: {}\n", promise);
        std::abort();
    }
}

void startAfresh() {
    std::filesystem::remove_all(platform::documentsDirectory());
    restartLibrary();
}

void restartLibrary() {
    NVPreferRecordTool* shared = &preferences();
    std::destroy_at(shared);
    std::construct_at(shared, NVCFGIOCenter::sharedNVCFGIOCenter() = {});
}

void putFile(const std::string& path, std::string_view bytes) {
    require(platform::writeFile(platform::hostInfo().home / path, bytes), "the home can be written");
}

}  // namespace nv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nv::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nv::fuzz::runInput({reinterpret_cast<const char*>(data), size});
    nv::platform::ManualClock::drain();
    return 0;
}
