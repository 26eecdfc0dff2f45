#include "platform/core/system.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "platform/core/environment.h"
#include "platform/core/forked_child.h"
#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
#include "platform/core/log.h"
#include "platform/core/own_process.h"
#include "platform/core/qt_text.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

using UrlOpener = std::function<bool(const std::string& url)>;

UrlOpener& overriddenOpener() {
    static SharedInstance<UrlOpener> opener;
    return opener.get();
}

/// The player's program lives on after the game, with nothing of the game's.
bool launch(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return false;
    }
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    OwnProcessPlan plan{.program = Path(path.toStdString()), .endsWithGame = false};
    for (const QString& argument : arguments) {
        plan.arguments.push_back(argument.toStdString());
    }
    for (const QString& variable : environment.toStringList()) {
        plan.environment.push_back(variable.toStdString());
    }
    return static_cast<bool>(startOwnProcess(plan));
}

/// Pages and replies name addresses, so nothing on this machine's disk may be opened through one.
bool isRemoteAddress(const QUrl& url) {
    return url.isValid() && !url.isRelative() && !url.isLocalFile();
}

bool hasSchemeHandler(const QString& scheme) {
    const auto caches = QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, "mimeinfo.cache");
    return std::ranges::any_of(caches, [&](const QString& cache) {
        return QSettings(cache, QSettings::IniFormat).contains("MIME Cache/x-scheme-handler/" + scheme);
    });
}

}  // namespace

bool openUrl(const std::string& url) {
    const QUrl address(toQString(url));
    if (!isRemoteAddress(address)) {
        return false;
    }
    return overriddenOpener() ? overriddenOpener()(url) : launch("xdg-open", {address.toString(QUrl::FullyEncoded)});
}

bool canOpenUrl(const std::string& url) {
    const QUrl address(toQString(url));
    return isRemoteAddress(address) && (overriddenOpener() || hasSchemeHandler(address.scheme()));
}

bool openSystemSettings(SettingsPage page) {
    struct Names {
        const char* address;
        const char* gnome;
        const char* kde;
    };
    constexpr std::array<Names, 3> kPages{{
        {"settings:general", "info-overview", "kcm_landingpage"},
        {"settings:bluetooth", "bluetooth", "kcm_bluetooth"},
        {"settings:wifi", "wifi", "kcm_networkmanagement"},
    }};
    const Names& names = kPages.at(static_cast<std::size_t>(page));
    if (overriddenOpener()) {
        return overriddenOpener()(names.address);
    }
    const bool opened = launch("gnome-control-center", {names.gnome}) || launch("systemsettings", {names.kde}) ||
                        (page == SettingsPage::Bluetooth && launch("blueman-manager", {}));
    if (!opened) {
        log("this desktop has no known program for {}", names.address);
    }
    return opened;
}

void overrideUrlOpener(std::function<bool(const std::string& url)> opener) {
    overriddenOpener() = std::move(opener);
}

void disableIdleTimer() {
    static bool requested = false;
    if (std::exchange(requested, true) || overriddenOpener() ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    auto inhibit = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                  "org.freedesktop.ScreenSaver", "Inhibit");
    inhibit << toQString(hostInfo().displayName) << QStringLiteral("Playing with a controller");
    // Connecting to a bus waits for the daemon. The request lasts as long as the connection, so until the game ends.
    // Qt's thread for its buses, when this is the first, is started from this one and blocks what it blocks. As a use,
    // the connection has an exit() that begins meanwhile, once the turn that asks for it has ended, wait before Qt's
    // buses go, and none is made after.
    startThread([inhibit] {
        unlessExiting([&] {
            connectToBusForUs([] {
                return QDBusConnection::connectToBus(QDBusConnection::SessionBus, "nv-idle-timer");
            }).send(inhibit);
        });
    }).detach();
}

}  // namespace nv::platform
