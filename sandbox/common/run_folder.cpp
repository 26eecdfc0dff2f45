#include "common/run_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/values.h"

namespace nv::sandbox {
namespace {

constexpr const char* kVariable = "NV_SANDBOX_RUN";

}  // namespace

RunFolder RunFolder::create(const std::vector<std::string>& arguments, const std::string& script) {
    std::string path = std::filesystem::absolute(std::filesystem::temp_directory_path()) / "nv-sandbox-XXXXXX";
    if (!mkdtemp(path.data())) {
        throw failed("cannot make the folder " + path);
    }
    setenv(kVariable, path.c_str(), 1);

    std::string joined;
    for (const std::string& argument : arguments) {
        joined += argument + '\0';
    }
    const RunFolder folder(path);
    folder.write("arguments", joined);
    folder.write("script", script);
    return folder;
}

std::optional<RunFolder> RunFolder::inherited() {
    const char* path = std::getenv(kVariable);
    return path ? std::optional(RunFolder(path)) : std::nullopt;
}

std::vector<std::string> RunFolder::arguments() const {
    std::vector<std::string> arguments;
    std::istringstream joined(read("arguments"));
    for (std::string argument; std::getline(joined, argument, '\0');) {
        arguments.push_back(argument);
    }
    return arguments;
}

std::string RunFolder::script() const {
    return read("script");
}

std::optional<ExitStatus> RunFolder::outcome() const {
    const auto status = parseInteger(read("outcome"));
    return status ? std::optional(static_cast<ExitStatus>(*status)) : std::nullopt;
}

void RunFolder::setOutcome(ExitStatus status) const {
    write("outcome", std::to_string(static_cast<int>(status)));
}

void RunFolder::remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string RunFolder::read(const char* name) const {
    std::ostringstream bytes;
    bytes << std::ifstream(path_ / name).rdbuf();
    return bytes.str();
}

void RunFolder::write(const char* name, const std::string& bytes) const {
    if (!(std::ofstream(path_ / name) << bytes << std::flush)) {
        throw failed("cannot write to " + path_.string());
    }
}

}  // namespace nv::sandbox
