// A Qt GUI program that shows no window. Once its application object is made, it prints which of the libraries named
// on its command line it has mapped and from which folders, and what the programs that it starts would preload and
// search for libraries.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace {

/// Adds an entry that the list does not have yet.
void addOnce(std::string& list, const std::string& entry, const std::string& separator) {
    if ((separator + list + separator).find(separator + entry + separator) == std::string::npos) {
        list += (list.empty() ? "" : separator) + entry;
    }
}

/// Adds the library to the names and each folder that it is mapped from to the folders.
void addMapped(const std::string& library, std::string& names, std::string& folders) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.ends_with('/' + library)) {
            addOnce(names, library, " ");
            // The kernel writes a line break in a path as an octal escape.
            const std::string folder = line.substr(path, line.size() - path - library.size() - 1);
            addOnce(folders, std::regex_replace(folder, std::regex(R"(\\012)"), "\n"), ":");
        }
    }
}

std::string describe(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? '[' + std::string(value) + ']' : "unset";
}

}  // namespace

int main(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    std::string mapped;
    std::string folders;
    for (int index = 1; index < argc; ++index) {
        addMapped(argv[index], mapped, folders);
    }
    std::printf("maps [%s] from [%s], children preload %s, search %s\n", mapped.c_str(), folders.c_str(),
                describe("LD_PRELOAD").c_str(), describe("LD_LIBRARY_PATH").c_str());
}
