#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/core/environment.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/rendering.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"

namespace {

using namespace nv::platform;

constexpr QRect kScreen(0, 0, 1920, 1080);
constexpr int kColumns = 25;
constexpr int kRows = 16;
constexpr std::size_t kDistinctPictures = 120;
constexpr Size kCell{76, 67};

std::vector<Image> loadKeyPictures() {
    std::vector<Image> pictures;
    for (const std::string& name : listDirectory(resourceBundleDirectory())) {
        if (name.starts_with("vantamap_") && pictures.size() < kDistinctPictures) {
            pictures.push_back(Image::load(resourceBundleDirectory() / name, name, 2));
        }
    }
    return pictures;
}

/// A dimmed screen with 400 pictures and a column of captions.
void fill(Window& window, const std::vector<Image>& pictures) {
    window.setHidden(false);
    window.setBackgroundColor(Color::black(0.5));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Image& picture = pictures.at(static_cast<std::size_t>(row * kColumns + column) % pictures.size());
            window.add<ImageView>(Rect{column * kCell.width, row * kCell.height, 60.5, 60.5}, picture);
        }
        window.add<Label>(Rect{0, row * kCell.height, 400, 40}, "拖动按键到游戏的按钮上", Font{25.9}, Color::white());
    }
}

void paint(QImage& surface, const QRect& region) {
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(region, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintWindows(painter, region);
}

void openScreen(benchmark::State& state, bool decodesPictures) {
    QImage surface(kScreen.size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<Image> pictures = loadKeyPictures();
    for ([[maybe_unused]] auto iteration : state) {
        Window window;
        fill(window, decodesPictures ? loadKeyPictures() : pictures);
        paint(surface, kScreen);
    }
}

void repaint(benchmark::State& state, QRect region, double alpha) {
    QImage surface(kScreen.size(), QImage::Format_ARGB32_Premultiplied);
    Window window;
    fill(window, loadKeyPictures());
    window.setAlpha(alpha);
    paint(surface, kScreen);
    for ([[maybe_unused]] auto iteration : state) {
        paint(surface, region);
    }
}

BENCHMARK_CAPTURE(openScreen, firstTime, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openScreen, again, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint, oneKey, QRect(900, 500, 80, 80), 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaint, fadingScreen, kScreen, 0.5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    const QGuiApplication application(argc, argv);
    Screen::update({1.0 * kScreen.width(), 1.0 * kScreen.height()}, 1);
    benchmark::RunSpecifiedBenchmarks();
}
