// A Qt GUI program that has the pictures named on its command line decoded ahead, or the addresses fetched, waits that
// many microseconds and leaves in the way that its first argument names:
//
//     leaving-program exit|exit-in-loop|return|return-undestroyed|quick-exit MICROSECONDS PICTURE|ADDRESS...
//
// It exits with status 0 in each way, as a game does that leaves while the library's threads are still at work.

#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/http/http_client.h"
#include "platform/views/image_view.h"
#include "platform/views/screen.h"

namespace {

using namespace nv::platform;

/// Drawn smaller than they are, so that a decode scales them too.
constexpr double kShownFraction = 0.6;

std::shared_ptr<View> decodeAhead(int count, char** files) {
    Screen::update({1920, 1080}, 1);
    auto panel = std::make_shared<View>(Rect{0, 0, 1920, 1080});
    panel->setHidden(true);
    for (int index = 0; index < count; ++index) {
        if (std::string_view(files[index]).starts_with("http")) {
            sendHttpRequest({.url = files[index]}, [](const HttpResult&) {});
            continue;
        }
        const Image image = Image::load(files[index], "picture");
        panel->add<ImageView>(Rect::at({}, image.size() * kShownFraction), image);
    }
    panel->preparePicturesAhead();
    return panel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return EXIT_FAILURE;
    }
    const std::string_view way = argv[1];
    const unsigned long pause = std::strtoul(argv[2], nullptr, 10);
    // Left undestroyed in the ways that never end it, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    const std::shared_ptr<View> panel = decodeAhead(argc - 3, argv + 3);
    if (way == "exit-in-loop") {
        QTimer::singleShot(0, [pause] {
            QThread::usleep(pause);
            std::exit(EXIT_SUCCESS);
        });
        return QGuiApplication::exec();
    }
    QThread::usleep(pause);
    if (way == "exit") {
        std::exit(EXIT_SUCCESS);
    }
    if (way == "quick-exit") {
        std::quick_exit(EXIT_SUCCESS);
    }
    if (way == "return") {
        delete application;
    }
    return EXIT_SUCCESS;
}
