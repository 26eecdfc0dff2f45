#pragma once

#include <string>
#include <string_view>

/// The addresses of our own web pages.
namespace nv {

std::string strategyPageUrl();

/// For the current controller kind.
std::string recommendedPageUrl();

std::string syncPageUrl();

/// Whether this is a plain-HTTP link to the main site's video player.
bool isVideoPlayerUrl(std::string_view url);

}  // namespace nv
