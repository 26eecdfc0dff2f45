#include "platform/core/dates.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "platform/core/qt_text.h"

namespace nv::platform {

double unixTime() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

std::string formatLocalTime(double unixSeconds, std::string_view pattern) {
    constexpr double kEndOfYear9999 = 253'402'214'400;
    const double seconds = std::isnan(unixSeconds) ? 0 : std::clamp(unixSeconds, 0.0, kEndOfYear9999);
    const auto time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000));
    return QLocale::c().toString(time, toQString(pattern)).toStdString();
}

}  // namespace nv::platform
