#include "services/listener.h"

#include <httplib.h>

#include <stdexcept>

#include "platform/core/leaving.h"
#include "platform/core/text.h"

namespace nv::sandbox {
namespace {

constexpr std::size_t kWorkers = 12;
constexpr std::size_t kMaxRequestSize = std::size_t{16} << 20;
/// Stopping waits this long for a connection that a browser has opened in advance.
constexpr time_t kIdleSeconds = 1;
constexpr int kUnavailable = 503;

/// Left to itself the library refuses a URL-encoded form of more than 8 KiB, which a long registration is.
void readBody(const httplib::Request& received, const httplib::ContentReader& read, ServiceRequest& request) {
    if (!received.is_multipart_form_data()) {
        std::string body;
        read([&](const char* bytes, std::size_t size) {
            body.append(bytes, size);
            return true;
        });
        httplib::Params form;
        httplib::detail::parse_query_text(body, form);
        for (const auto& [name, value] : form) {
            request.fields[name] = value;
        }
        return;
    }
    std::string* content = nullptr;
    const auto beginPart = [&](const httplib::MultipartFormData& part) {
        content = &(request.fields[part.name] = part.filename);
        if (!part.filename.empty()) {
            content = &(request.files[part.name] = {part.filename, part.content_type}).bytes;
        }
        return true;
    };
    read(beginPart, [&](const char* bytes, std::size_t size) {
        content->append(bytes, size);
        return true;
    });
}

ServiceRequest readHead(const httplib::Request& received) {
    ServiceRequest request{.method = received.method, .path = received.path};
    request.fields.insert(received.params.begin(), received.params.end());
    for (const auto& [name, value] : received.headers) {
        request.headers[platform::lowercased(name)] = value;
    }
    return request;
}

void writeReply(const ServiceReply& reply, httplib::Response& response) {
    response.status = reply.status;
    response.set_header("Cache-Control", "no-store");
    if (!reply.location.empty()) {
        response.set_header("Location", reply.location);
    }
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    if (reply.delivery == ServiceReply::Delivery::Whole) {
        response.set_content(reply.body, reply.mediaType);
        return;
    }
    constexpr std::size_t kPromisedLength = 100;
    response.set_content_provider(kPromisedLength, reply.mediaType, [](auto, auto, httplib::DataSink& sink) {
        sink.write("{", 1);
        return false;
    });
}

/// In a game, exit() destroys what the library reads requests with: a connection that comes once it has begun is left
/// unread.
class Workers : public httplib::ThreadPool {
public:
    Workers() : ThreadPool(kWorkers) {}

    void enqueue(std::function<void()> work) override {
        ThreadPool::enqueue([work = std::move(work)] {
            if (!platform::hasExitBegun()) {
                work();
            }
        });
    }
};

}  // namespace

Listener::Listener(Handler handler, const ServerIdentity* identity, const std::string& host)
    : server_(identity ? std::make_unique<httplib::SSLServer>(identity->certificate.get(), identity->key.get())
                       : std::make_unique<httplib::Server>()) {
    const auto serve = [handler = std::move(handler), stopping = stopping_.get_future().share()](
                           const ServiceRequest& request, httplib::Response& response) {
        // In a game, exit() destroys what the handler uses: it waits for a handler under way, for two seconds at most,
        // and none begins once it has begun.
        ServiceReply reply{.status = kUnavailable};
        platform::unlessExiting([&] { reply = handler(request); });
        if (reply.delivery == ServiceReply::Delivery::Never) {
            stopping.wait();
        }
        writeReply(reply, response);
    };
    server_->Get(".*", [serve](const httplib::Request& received, httplib::Response& response) {
        serve(readHead(received), response);
    });
    server_->Post(".*", [serve](const httplib::Request& received, httplib::Response& response,
                                const httplib::ContentReader& read) {
        ServiceRequest request = readHead(received);
        readBody(received, read, request);
        serve(request, response);
    });
    server_->new_task_queue = [] { return new Workers; };
    server_->set_keep_alive_max_count(1).set_keep_alive_timeout(kIdleSeconds).set_tcp_nodelay(true);
    server_->set_payload_max_length(kMaxRequestSize);

    // The library's own options would let two sandboxes share a port, and its backlog of five drops a burst.
    const auto socket = std::make_shared<socket_t>();
    server_->set_socket_options([socket](socket_t made) { *socket = made; });
    const int port = server_->bind_to_any_port(host);
    if (port <= 0 || listen(*socket, SOMAXCONN) != 0) {
        throw std::runtime_error("the local services cannot listen on loopback");
    }
    address_ = host + ":" + std::to_string(port);

    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A server that is not yet running would ignore the request to stop.
    while (!server_->is_running()) {
        std::this_thread::yield();
    }
}

Listener::~Listener() {
    stopping_.set_value();
    server_->stop();
    thread_.join();
}

}  // namespace nv::sandbox
