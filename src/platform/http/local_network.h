#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nv::platform {

/// Whether the numeric address, IPv4 or IPv6, is one of the player's own network rather than of the internet: this
/// machine, a private or unique-local network, or a link. False for text that is no address.
bool isLocalNetworkAddress(std::string_view address);

/// Whether the host of an address is one of these, however either is spelt ("127.1" is "127.0.0.1").
bool isNamedHost(std::string_view host, const std::vector<std::string>& named);

}  // namespace nv::platform
