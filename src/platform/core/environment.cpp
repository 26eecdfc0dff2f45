#include "platform/core/environment.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <utility>

#include "platform/core/shared_instance.h"
#include "platform/core/text.h"

namespace nv::platform {
namespace {

constexpr const char* kPlatformLevel = "12.0";

struct Environment {
    EnvironmentOverrides overrides;
    std::optional<HostInfo> host;
    std::optional<DeviceInfo> device;
};

Environment& environment() {
    static SharedInstance<Environment> shared;
    return shared.get();
}

std::string safeFolderName(std::string name) {
    std::ranges::replace_if(
        name, [](unsigned char character) { return character <= ' ' || character == '/' || character == '\\'; }, '-');
    return isPlainFileName(name) ? name : "game";
}

std::string gameIdentifier() {
    QStringList components = QCoreApplication::organizationDomain().split('.', Qt::SkipEmptyParts);
    std::ranges::reverse(components);
    components.append(QCoreApplication::applicationName());
    return components.join('.').toStdString();
}

HostInfo readHostInfo(const EnvironmentOverrides& overrides) {
    const QString version = QCoreApplication::applicationVersion();
    const Path data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    HostInfo host;
    host.bundleIdentifier = safeFolderName(overrides.bundleIdentifier.value_or(gameIdentifier()));
    host.name = QCoreApplication::applicationName().toStdString();
    host.displayName = QGuiApplication::applicationDisplayName().toStdString();
    host.shortVersion = overrides.version.value_or(version.isEmpty() ? "1.0" : version.toStdString());
    host.bundleVersion = host.shortVersion;
    host.home = overrides.home.value_or(data / "NVKeymappingHelper" / host.bundleIdentifier);
    return host;
}

DeviceInfo readDeviceInfo(const EnvironmentOverrides& overrides) {
    const QByteArray machine = QSysInfo::machineUniqueId() + QSysInfo::machineHostName().toUtf8();
    const QUuid vendor = QUuid::createUuidV5(QUuid(), "NVKeymappingHelper" + machine);
    return {
        .name = QSysInfo::machineHostName().toStdString(),
        .model = QSysInfo::prettyProductName().toStdString(),
        .machine = QSysInfo::currentCpuArchitecture().toStdString(),
        .systemName = "Linux",
        .systemVersion = overrides.systemVersion.value_or(kPlatformLevel),
        .language = QLocale::system().name().replace('_', '-').toStdString(),
        .identifierForVendor = vendor.toString(QUuid::WithoutBraces).toUpper().toStdString(),
    };
}

/// Resolved as the library loads, before the game can change its working directory.
const Path kLibraryDirectory = [] {
    Dl_info info{};
    dladdr(&kPlatformLevel, &info);
    std::error_code error;
    return std::filesystem::weakly_canonical(info.dli_fname ? info.dli_fname : "", error).parent_path();
}();

}  // namespace

const HostInfo& hostInfo() {
    auto& shared = environment();
    return shared.host ? *shared.host : shared.host.emplace(readHostInfo(shared.overrides));
}

Path documentsDirectory() {
    Path documents = hostInfo().home / "Documents";
    createDirectories(documents);
    return documents;
}

Path resourceBundleDirectory() {
    return kLibraryDirectory / "NVKeymappingHelper.bundle";
}

Path helperProgram(const std::string& name) {
    return kLibraryDirectory.parent_path() / "bin" / name;
}

const DeviceInfo& deviceInfo() {
    auto& shared = environment();
    return shared.device ? *shared.device : shared.device.emplace(readDeviceInfo(shared.overrides));
}

bool isSystemAtLeast(int major, int minor) {
    const auto components = split(deviceInfo().systemVersion + ".0", ".");
    return std::pair(intValue(components[0]), intValue(components[1])) >= std::pair(major, minor);
}

void overrideEnvironment(const EnvironmentOverrides& overrides) {
    environment() = {.overrides = overrides};
}

}  // namespace nv::platform
