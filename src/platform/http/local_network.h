#pragma once

#include <string>
#include <string_view>
#include <vector>

class QHostAddress;
class QString;

namespace nv::platform {

/// Whether the numeric address, IPv4 or IPv6, is one of the player's own network rather than of the public internet:
/// this machine, a private, shared, link-local or unique-local network, a reserved, documentation or multicast range.
/// An IPv6 address that carries an IPv4 one (mapped, NAT64, 6to4, Teredo) is judged by the IPv4 address. False for
/// text that is no address.
bool isLocalNetworkAddress(std::string_view address);
bool isLocalNetworkAddress(const QHostAddress& address);

/// Whether the name is under .local, which only the player's own network answers for, and which the system may ask
/// the link about by multicast. A trailing dot counts as none.
bool isLinkLocalName(QString name);

/// Whether the address's origin (scheme, host and port) is one of those of these addresses, however either is spelt:
/// "http://127.1" is "http://127.0.0.1:80", but not "http://127.0.0.1:8080" nor "https://127.0.0.1". A WebSocket
/// address counts as the http or https one of its host and port, whose server answers it.
bool isNamedOrigin(std::string_view url, const std::vector<std::string>& named);

}  // namespace nv::platform
