#pragma once

#include <map>
#include <string>

#include "platform/core/json.h"

namespace nv::sandbox {

/// A request as the local services got it.
struct ServiceRequest {
    struct File {
        std::string name;
        std::string mediaType;
        std::string bytes;
    };

    std::string method;
    std::string path;
    /// The query and the form together. A file stands here by its name.
    std::map<std::string, std::string> fields;
    std::map<std::string, File> files;
    /// The names are in lower case.
    std::map<std::string, std::string> headers;

    /// Both are empty when the request has no such value.
    std::string field(const std::string& name) const;
    std::string header(const std::string& name) const;
};

struct ServiceReply {
    enum class Delivery {
        Whole,
        /// The connection breaks in the middle of the reply.
        Broken,
        /// The request is taken and never answered.
        Never,
    };

    int status = 200;
    std::string body;
    /// The plug-in's file transfers refuse "application/json".
    std::string mediaType = "text/json";
    Delivery delivery = Delivery::Whole;
    /// Where a redirect leads.
    std::string location;
    /// More fields of the reply's head, such as Set-Cookie.
    std::map<std::string, std::string> headers;

    static ServiceReply json(const platform::Json& value, int status = 200);
    /// An object with just this "err".
    static ServiceReply code(int err, int status = 200);
    static ServiceReply file(std::string bytes);
    static ServiceReply notFound();
};

/// A reply that takes the place of an endpoint's own.
struct CannedReply {
    std::string path;
    /// When not empty, only requests with this "action" field get the reply.
    std::string action;
    ServiceReply reply;
    /// How many requests get it; 0 for all.
    int times = 0;

    /// From an element of replies.json.
    static CannedReply fromJson(const platform::Json& value);
};

}  // namespace nv::sandbox
