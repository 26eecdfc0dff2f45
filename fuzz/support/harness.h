#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/http/http_client.h"

namespace nv::fuzz {

/// Each target defines this. It runs on the manual clock, with every service set up.
void runInput(std::string_view input);

/// Ends the process as a finding unless the promise is kept.
void require(bool kept, std::string_view promise);

/// Starts the library in an empty home.
void startAfresh();

/// Makes the preferences object forget all that is not in a file, as a new start of the game does.
void restartLibrary();

/// Writes a file of the game's home, such as "Documents/settings.plist".
void putFile(const std::string& path, std::string_view bytes);

/// Answers every request in place of the network.
inline std::function<platform::HttpResult(const platform::HttpRequest&)> server;

}  // namespace nv::fuzz
