#include "ui/widgets/relative_time.h"

#include <cmath>

#include "platform/core/text.h"

namespace nv::NVUtils {
namespace {

struct Period {
    int seconds;
    const char* suffix;
};

constexpr int kMinute = 60;
constexpr int kHour = 60 * kMinute;
constexpr int kDay = 24 * kHour;
constexpr int kMonth = 30 * kDay;
constexpr int kYear = 12 * kMonth;

constexpr Period kPeriods[] = {
    {kYear, "年以前"}, {kMonth, "个月以前"}, {kDay, "天以前"}, {kHour, "小时以前"}, {kMinute, "分钟以前"},
};

}  // namespace

std::string getTimeBeforeInfo(std::string_view unixSeconds, double now) {
    // Read as a double, so that a time after 2038 still fits.
    const int elapsed = platform::truncateToInt(now - std::trunc(platform::doubleValue(unixSeconds)));
    for (const Period& period : kPeriods) {
        if (elapsed >= period.seconds) {
            return std::to_string(elapsed / period.seconds) + period.suffix;
        }
    }
    return "刚刚";
}

}  // namespace nv::NVUtils
