#pragma once

#include <string>
#include <string_view>

namespace nv {

/// The game's identity, and tests on version and number texts.
class QuillUtility {
public:
    static const std::string& getLocalBundleID();
    /// The game's short version.
    static const std::string& getLocalAppVersion();
    /// The game's build version.
    static const std::string& getLocalBundleVersion();

    /// Whether the text is one integer, with nothing but white space around it.
    static bool isPureInt(std::string_view text);

    /// Compares dotted versions. The one with more components is the newer, whatever their values.
    static bool isNewVersionWithOld(std::string_view oldVersion, std::string_view newVersion);
};

}  // namespace nv
