#pragma once

#include <string>
#include <string_view>

#include "platform/core/environment.h"

namespace nv::test {

/// A fresh folder that is removed with this object.
class TemporaryFolder {
public:
    TemporaryFolder();
    /// In that folder rather than the system's temporary folder.
    explicit TemporaryFolder(const platform::Path& parent);
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const platform::Path& path() const { return path_; }

    /// Makes the folders on the way.
    void write(const platform::Path& relative, std::string_view bytes) const;

    /// Empty when there is no such file.
    std::string read(const platform::Path& relative) const;

private:
    platform::Path path_;
};

/// Makes a temporary folder the game's home. Create it before anything reads the home.
class TemporaryHome : public TemporaryFolder {
public:
    explicit TemporaryHome(platform::EnvironmentOverrides overrides = {});
};

}  // namespace nv::test
