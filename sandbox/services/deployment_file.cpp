#include "services/deployment_file.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/local_services.h"

namespace nv::sandbox {
namespace {

using platform::Json;

/// A copy of what the sandbox filled in, by which the next run tells it from the settings of the file's owner.
constexpr const char* kRecord = "written_by_sandbox";

void takeOut(Json& settings, const Json& filledIn) {
    for (const auto& [name, value] : filledIn.items()) {
        if (platform::member(settings, name) == value) {
            settings.erase(name);
        } else if (platform::member(settings, name).is_object()) {
            takeOut(settings[name], value);
        }
    }
}

/// Returns what was missing.
Json fillIn(Json& settings, const Json& defaults) {
    Json filledIn = Json::object();
    for (const auto& [name, value] : defaults.items()) {
        if (!settings.contains(name)) {
            filledIn[name] = settings[name] = value;
        } else if (settings[name].is_object() && value.is_object()) {
            filledIn[name] = fillIn(settings[name], value);
        }
    }
    return filledIn;
}

}  // namespace

void writeDeploymentFile(const platform::Path& home, const LocalServices* services) {
    const platform::Path file = home / "deployment.json";
    Json settings = platform::parseJson(platform::readFile(file).value_or("{}")).value_or(Json());
    if (!settings.is_object()) {
        throw std::runtime_error(file.string() + " is not a JSON object");
    }
    takeOut(settings, settings.value(kRecord, Json::object()));

    Json defaults = services ? services->deploymentSettings() : Json::object();
    defaults["games"] = {{"moba", Json::array({"com.example.moba"})},
                         {"fair_play", Json::array({"com.example.shooter"})}};
    settings[kRecord] = fillIn(settings, defaults);

    // A home that cannot be written still serves while its file is right.
    const std::string text = platform::toJsonText(settings, platform::JsonStyle::Indented);
    if (platform::readFile(file) != text && !(platform::createDirectories(home) && platform::writeFile(file, text))) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace nv::sandbox
