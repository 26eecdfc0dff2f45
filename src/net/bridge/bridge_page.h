#pragma once

#include <string>

#include "platform/core/json.h"

namespace nv {

/// Whoever hears the bridge's answers: the page that is open at that moment, and the view around it.
class BridgePage {
public:
    /// Calls a global function of the page with one text.
    virtual void callPageFunction(const std::string& name, const std::string& argument) = 0;

    /// Tells the view that the configuration folder has changed.
    virtual void requestUpdate() = 0;

    /// Answers a single transfer through "callBack".
    void callBack(bool succeeded, const std::string& fileName);

    /// Answers a step of a batch through "progress", with these further members.
    void progress(bool succeeded, const std::string& fileName, platform::Json members);

protected:
    ~BridgePage() = default;
};

}  // namespace nv
