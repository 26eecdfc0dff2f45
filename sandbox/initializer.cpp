// The entry of libnvsandbox.so, which nv-sandbox preloads beside the product.

#include <QGuiApplication>
#include <utility>

#include "driver/driver.h"
#include "platform/application/application.h"

namespace nv::sandbox {
namespace {

Driver* driver = nullptr;

void startDriver() {
    const auto run = RunFolder::inherited();
    if (run && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        platform::runTurn([&] { driver = new Driver(*run); });
        qAddPostRoutine([] { delete std::exchange(driver, nullptr); });
    }
}

[[gnu::constructor]] void initialize() {
    qAddPreRoutine(startDriver);
    platform::Application::attach();
}

}  // namespace
}  // namespace nv::sandbox
