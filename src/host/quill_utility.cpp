#include "host/quill_utility.h"

#include <algorithm>

#include "platform/core/environment.h"
#include "platform/core/text.h"

namespace nv {

const std::string& QuillUtility::getLocalBundleID() {
    return platform::hostInfo().bundleIdentifier;
}

const std::string& QuillUtility::getLocalAppVersion() {
    return platform::hostInfo().shortVersion;
}

const std::string& QuillUtility::getLocalBundleVersion() {
    return platform::hostInfo().bundleVersion;
}

bool QuillUtility::isPureInt(std::string_view text) {
    text = platform::trimmed(text);
    if (text.starts_with('-') || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool QuillUtility::isNewVersionWithOld(std::string_view oldVersion, std::string_view newVersion) {
    const auto older = platform::split(oldVersion, ".");
    const auto newer = platform::split(newVersion, ".");
    if (older.size() != newer.size()) {
        return older.size() < newer.size();
    }
    return std::ranges::lexicographical_compare(older, newer, {}, platform::intValue, platform::intValue);
}

}  // namespace nv
