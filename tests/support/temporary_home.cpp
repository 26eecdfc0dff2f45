#include "support/temporary_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace nv::test {

TemporaryFolder::TemporaryFolder() : TemporaryFolder(std::filesystem::temp_directory_path()) {}

TemporaryFolder::TemporaryFolder(const platform::Path& parent) {
    std::string pattern = parent / "nv-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void TemporaryFolder::write(const platform::Path& relative, std::string_view bytes) const {
    platform::createDirectories((path_ / relative).parent_path());
    ASSERT_TRUE(platform::writeFile(path_ / relative, bytes));
}

std::string TemporaryFolder::read(const platform::Path& relative) const {
    return platform::readFile(path_ / relative).value_or("");
}

TemporaryHome::TemporaryHome(platform::EnvironmentOverrides overrides) {
    overrides.bundleIdentifier = overrides.bundleIdentifier.value_or("com.norvik.sandbox");
    overrides.home = path();
    platform::overrideEnvironment(overrides);
}

}  // namespace nv::test
