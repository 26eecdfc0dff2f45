#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "game_window.h"

int main(int argc, char** argv) {
    constexpr int kUsageError = 2;

    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationDomain("norvik.com");
    QGuiApplication::setApplicationName("demo");
    QGuiApplication::setApplicationDisplayName("Prism Arena");
    QGuiApplication::setApplicationVersion("1.0.0");

    const QCommandLineOption sizeOption("size", "The size of the window.", "WxH", "1334x750");
    const QCommandLineOption helpTextOption("help-text", "A text to show in a corner of the window.", "TEXT");
    QCommandLineParser parser;
    parser.setApplicationDescription("A small twin-stick touch game that shows every touch it gets.");
    parser.addHelpOption();
    parser.addOptions({sizeOption, helpTextOption});
    parser.process(application);

    const QStringList sides = parser.value(sizeOption).split('x');
    const QSize size(sides.value(0).toInt(), sides.value(1).toInt());
    if (sides.size() != 2 || size.isEmpty()) {
        std::fputs("nv-demo-game: --size takes a width and a height, such as 1334x750\n", stderr);
        return kUsageError;
    }

    demo::GameWindow window(parser.value(helpTextOption));
    window.resize(size);
    window.show();
    return QGuiApplication::exec();
}
