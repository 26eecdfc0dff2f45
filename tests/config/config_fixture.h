#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "config/preferences.h"
#include "host/deployment.h"
#include "support/temporary_home.h"

namespace nv::test {

inline constexpr const char* kLocalFile = "Documents/cfg/local.nvc";
inline constexpr const char* kCloudFile = "Documents/cfg/cloud.nvc";
inline constexpr const char* kSettingsFile = "Documents/settings.plist";

/// A game's home, in which the library can be started again and again.
class ConfigTest : public testing::Test {
protected:
    /// Forgets all that is not in a file.
    NVPreferRecordTool& start() {
        preferences_.reset();
        store_ = {};
        preferences_ = std::make_unique<NVPreferRecordTool>(store_);
        return *preferences_;
    }

    /// Puts this game on one of the deployment's lists, and on no other.
    static void listGameIn(std::vector<std::string> HostGameLists::*list) {
        Deployment settings;
        settings.games.*list = {platform::hostInfo().bundleIdentifier};
        overrideDeployment(settings);
    }

    /// Runs the script in the home with plistlib imported, as an independent reader and writer of property lists. The
    /// system's own Python, which the project installs, not whichever comes first on the developer's path.
    bool runPython(const std::string& script) const {
        home_.write("script.py", "import os, plistlib\nos.chdir(os.path.dirname(__file__))\n" + script);
        return std::system(("/usr/bin/python3 '" + (home_.path() / "script.py").string() + "'").c_str()) == 0;
    }

    TemporaryHome home_{{.version = "1.2"}};
    NVCFGIOCenter store_;

private:
    std::unique_ptr<NVPreferRecordTool> preferences_;
};

}  // namespace nv::test
