// A Qt GUI program that shows no window. Once its application object is made, it prints which of the libraries named
// on its command line it has mapped, and what the programs that it starts would preload.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool isMapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with('/' + library)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    std::string mapped;
    for (int index = 1; index < argc; ++index) {
        mapped += isMapped(argv[index]) ? std::string(mapped.empty() ? "" : " ") + argv[index] : "";
    }
    const char* preload = std::getenv("LD_PRELOAD");
    std::printf("maps [%s], children preload [%s]\n", mapped.c_str(), preload ? preload : "");
}
