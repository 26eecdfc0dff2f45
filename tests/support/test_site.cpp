#include "support/test_site.h"

#include <algorithm>

namespace nv::test {

TestSite::TestSite() : listener_(std::bind_front(&TestSite::answer, this)) {}

TestSite::TestSite(const std::string& hostName)
    : identity_(sandbox::ServerIdentity::make(hostName)),
      listener_(std::bind_front(&TestSite::answer, this), &*identity_) {}

TestSite::TestSite(const std::string& hostName, const LoopbackHost& host)
    : identity_(sandbox::ServerIdentity::make(hostName)),
      listener_(std::bind_front(&TestSite::answer, this), &*identity_, host.address) {}

TestSite::TestSite(const LoopbackHost& host)
    : listener_(std::bind_front(&TestSite::answer, this), nullptr, host.address) {}

void TestSite::serve(const std::string& path, sandbox::ServiceReply reply) {
    const std::scoped_lock lock(mutex_);
    replies_[path] = std::move(reply);
}

void TestSite::servePage(const std::string& path, std::string html) {
    serve(path, {.body = "<!doctype html>" + std::move(html), .mediaType = "text/html; charset=utf-8"});
}

void TestSite::redirect(const std::string& path, const std::string& target, int status) {
    serve(path, {.status = status, .location = target});
}

std::vector<sandbox::ServiceRequest> TestSite::requestsFor(const std::string& path) const {
    const std::scoped_lock lock(mutex_);
    std::vector<sandbox::ServiceRequest> found;
    std::ranges::copy_if(requests_, std::back_inserter(found), [&](const auto& seen) { return seen.path == path; });
    return found;
}

sandbox::ServiceReply TestSite::answer(const sandbox::ServiceRequest& request) {
    const std::scoped_lock lock(mutex_);
    requests_.push_back(request);
    return replies_.contains(request.path) ? replies_[request.path] : sandbox::ServiceReply::notFound();
}

}  // namespace nv::test
