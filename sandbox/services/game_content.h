#pragma once

#include "services/exchange.h"

/// What the services publish: the same for every game, and made for the demo game.
namespace nv::sandbox::content {

inline constexpr const char* kCloudDefaultPath = "/files/cloud.nvc";

ServiceReply gameNotice(const ServiceRequest& request);
ServiceReply gameVersion(const ServiceRequest& request);
ServiceReply gameStrategy(const ServiceRequest& request);
ServiceReply gameConfig(const ServiceRequest& request);

/// The bundle's default configurations, each followed by a few variations of it.
ServiceReply cloudDefaultFile(const ServiceRequest& request);

/// A page, a picture or a file of the site, by the request's path.
ServiceReply siteFile(const ServiceRequest& request);

}  // namespace nv::sandbox::content
