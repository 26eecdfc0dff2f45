// A Qt GUI program that shows no window. Once its application object is made, it prints which of the libraries named
// on its command line it has mapped and from which folders, and what the programs that it starts would preload and
// search for libraries: those that it starts before it makes the application, and, where the application changes
// them, after "then" those that it starts later. With --window before those names, it shows a window that it draws
// nothing in, and once the window system has shown it, lists the titles of its top-level windows too.

#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

/// Adds an entry that the list does not have yet.
void addOnce(std::string& list, const std::string& entry, const std::string& separator) {
    if ((separator + list + separator).find(separator + entry + separator) == std::string::npos) {
        list += (list.empty() ? "" : separator) + entry;
    }
}

/// The kernel writes a line break in a path as an octal escape.
std::string withLineBreaks(std::string path) {
    constexpr std::string_view kEscaped = "\\012";
    for (std::size_t at = path.find(kEscaped); at != std::string::npos; at = path.find(kEscaped, at + 1)) {
        path.replace(at, kEscaped.size(), "\n");
    }
    return path;
}

/// Adds the library to the names and each folder that it is mapped from to the folders.
void addMapped(const std::string& library, std::string& names, std::string& folders) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.ends_with('/' + library)) {
            addOnce(names, library, " ");
            const std::string folder = line.substr(path, line.size() - path - library.size() - 1);
            addOnce(folders, withLineBreaks(folder), ":");
        }
    }
}

std::string describe(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? '[' + std::string(value) + ']' : "unset";
}

/// Those of a guest in the process too, which may have laid one over ours.
std::string titlesOfShownWindows() {
    QWindow game;
    game.setTitle(QStringLiteral("game"));
    game.show();
    while (!game.isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    std::string titles;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        titles += (titles.empty() ? "" : ", ") + window->title().toStdString();
    }
    return titles;
}

/// As the programs that it starts would find them before and after it has made its application.
std::string describeChanging(const char* variable, const std::string& before) {
    const std::string after = describe(variable);
    return after == before ? before : before + " then " + after;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string preload = describe("LD_PRELOAD");
    const std::string searchPath = describe("LD_LIBRARY_PATH");
    const QGuiApplication application(argc, argv);
    const bool showsWindow = argc > 1 && std::string_view(argv[1]) == "--window";
    std::string mapped;
    std::string folders;
    for (int index = showsWindow ? 2 : 1; index < argc; ++index) {
        addMapped(argv[index], mapped, folders);
    }
    std::printf("maps [%s] from [%s], children preload %s, search %s\n", mapped.c_str(), folders.c_str(),
                describeChanging("LD_PRELOAD", preload).c_str(),
                describeChanging("LD_LIBRARY_PATH", searchPath).c_str());
    if (showsWindow) {
        std::printf("windows [%s]\n", titlesOfShownWindows().c_str());
    }
}
