#pragma once

#include <string>

/// The addresses of our own web pages.
namespace nv {

std::string strategyPageUrl();

/// For the current controller kind.
std::string recommendedPageUrl();

std::string syncPageUrl();

}  // namespace nv
