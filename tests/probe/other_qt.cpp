// Stands for a Qt of another release. Preloaded before Qt, it answers for it when asked which version it is: with the
// version that OTHER_QT_NAME names for qVersion(), and OTHER_QT_LIBRARY for QLibraryInfo::version(), or else with the
// version of this build's Qt.

#include <QLibraryInfo>
#include <cstdlib>

extern "C" const char* qVersion() noexcept {
    const char* version = std::getenv("OTHER_QT_NAME");
    return version ? version : QT_VERSION_STR;
}

QVersionNumber QLibraryInfo::version() noexcept {
    const char* version = std::getenv("OTHER_QT_LIBRARY");
    return QVersionNumber::fromString(QLatin1String(version ? version : QT_VERSION_STR));
}
