#include <fmt/core.h>
#include <gmock/gmock.h>
#include <malloc.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "platform/core/run_loop.h"
#include "platform/views/button.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/picture_pool.h"
#include "platform/views/rendering.h"
#include "platform/views/scene_animation_view.h"
#include "platform/views/scroll_view.h"
#include "platform/views/slider.h"
#include "platform/views/text_field.h"
#include "support/stage.h"

namespace nv::platform {
namespace {

using namespace std::string_view_literals;

constexpr Size kScreen{640, 400};
constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kBlue = Color::rgb(0, 0, 255);

/// One pixel: red for a tenth of a second, then blue.
constexpr std::string_view kTwoFrameGif =
    "GIF89a\1\0\1\0\x80\0\0\xFF\0\0\0\0\xFF"
    "\x21\xF9\4\0\x0A\0\0\0\x2C\0\0\0\0\1\0\1\0\0\2\2\x44\1\0"
    "\x21\xF9\4\0\x0A\0\0\0\x2C\0\0\0\0\1\0\1\0\0\2\2\x4C\1\0\x3B"sv;

std::string ringPng() {
    QImage pixels(64, 64, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 190, 40), 10));
    painter.drawArc(QRectF(6, 6, 52, 52), 0, 300 * 16);
    QBuffer buffer;
    pixels.save(&buffer, "png");
    return buffer.data().toStdString();
}

std::string pngOf(QSize size, QColor color) {
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    QBuffer buffer;
    pixels.save(&buffer, "png");
    return buffer.data().toStdString();
}

/// Paints only what is reported as damaged, as the overlay's surface does.
class Surface {
public:
    explicit Surface(double density) : pixels_(QSize(640, 400) * density, QImage::Format_ARGB32_Premultiplied) {
        pixels_.setDevicePixelRatio(density);
        setDamageHandler([this](Rect rect) { damage_ += QRectF(rect.x, rect.y, rect.width, rect.height).toRect(); });
    }
    ~Surface() { setDamageHandler({}); }

    QRegion update() {
        paint(pixels_, damage_);
        return std::exchange(damage_, {});
    }

    /// Of any channel, from a painting of the whole screen.
    int largestError() const {
        QImage whole = pixels_.copy();
        paint(whole, whole.rect());
        int largest = 0;
        for (const uchar *a = whole.constBits(), *b = pixels_.constBits(), *end = a + whole.sizeInBytes(); a < end;) {
            const int error = std::abs(*a++ - *b++);
            largest = error > largest ? error : largest;
        }
        return largest;
    }

private:
    static void paint(QImage& image, const QRegion& region) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const QRect& rect : region) {
            painter.fillRect(rect, Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintWindows(painter, region);
    }

    QImage pixels_;
    QRegion damage_{0, 0, 640, 400};
};

/// One of every control.
struct Gallery {
    explicit Gallery(test::Stage& stage) : panel(stage.add(Rect{20.3, 20.3, 600, 360})) {
        panel->setBackgroundColor(Color::rgb(28, 30, 38, 0.94));
        panel->setCornerRadius(16);
        panel->setBorder(1, Color::white(0.3));
        panel->setClipsToBounds(true);
        panel->add(Rect{0, 0, 600, 44})->setBackgroundColor(Color::rgb(50, 56, 72));
        title->setAlignment(TextAlignment::Center);
        title->bringToFront();
        text->setNumberOfLines(Label::kAnyNumberOfLines);
        text->setTextColor(Color::rgb(255, 190, 40), {8, 4});
        button->setTitle("确定 OK");
        button->setImage(ring);
        button->setBackgroundColor(Color::rgb(10, 132, 255));
        button->setCornerRadius(8);
        field->setBackgroundColor(Color::white());
        field->setCornerRadius(6);
        field->setPlaceholder("请输入配置名称");
        list->setBorder(1, Color::white(0.2));
        list->setContentSize({0, 400});
        for (int row = 0; row < 10; ++row) {
            list->add<Label>(Rect{10, 40.0 * row, 150, 40}, "一个很长很长的配置名称", Font{11.5 + row}, Color::white());
        }
    }

    Image ring = Image::decode(ringPng(), "ring");
    View* panel;
    Label* title = panel->add<Label>(Rect{0, 20, 600, 4}, "按键设置 Settings", Font{20.5, true}, Color::white());
    Label* text = panel->add<Label>(Rect{20, 56, 340, 56},
                                    "设置好以后，点击“应用”试试效果吧！Drag a key onto the game's button, then apply.",
                                    Font{15.3}, Color::white());
    Slider* slider = panel->add<Slider>(Rect{20, 130, 340, 31}, 0, 100, 40);
    Slider* flatSlider = panel->add<Slider>(Rect{20, 180, 340, 10}, 0, 100, 100);
    TextField* field = panel->add<TextField>(Rect{20, 220, 340, 38});
    Button* button = panel->add<Button>(Rect{20, 290, 160, 40});
    ImageView* picture = panel->add<ImageView>(Rect{220.5, 285.5, 50, 50}, ring);
    ScrollView* list = panel->add<ScrollView>(Rect{400, 60, 180, 270});
};

class DamageTest : public testing::TestWithParam<double> {};

TEST_P(DamageTest, RepaintingTheDamageGivesTheSamePictureAsRepaintingEverything) {
    test::Stage stage(kScreen, GetParam());
    Gallery gallery(stage);
    Surface surface(GetParam());
    surface.update();
    stage.screenshot(fmt::format("controls_{}x", GetParam()));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { gallery.title->setText("另一个标题 gjÅ"); }},
        {"font", [&] { gallery.title->setFont({12}); }},
        {"press", [&] { stage.down(gallery.button); }},
        {"slide",
         [&] {
             stage.up(), stage.drag({60, 205}, {10, 205});
         }},
        {"type", [&] { stage.tap(gallery.field), stage.type("我的配置 1"); }},
        {"scroll", [&] { stage.scroll(gallery.list, 33.3); }},
        {"move",
         [&] {
             gallery.picture->setCenter({595, 355});
         }},
        {"rotate", [&] { gallery.picture->startRotating(1); }},
        {"pulse",
         [&] {
             gallery.button->playScaleKeyframes({1, 1.4, 1}, 0.1);
         }},
        {"remove", [&] { gallery.slider->removeFromSuperview(); }},
        {"fade", [&] { animate(0.1, [&] { gallery.panel->setAlpha(0.8); }); }},
        {"hide", [&] { gallery.text->setHidden(true); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        stage.frames(3);
        EXPECT_FALSE(surface.update().isEmpty()) << name;
        EXPECT_LE(surface.largestError(), 8) << name;
        stage.screenshot(fmt::format("controls_{}x_{}", GetParam(), name));
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, DamageTest, testing::Values(1, 2));

TEST(PaintingTest, AChangeDamagesItsOwnRectangleAndNothingElseDoes) {
    test::Stage stage(kScreen);
    Gallery gallery(stage);
    Surface surface(1);
    gallery.picture->startRotating(1);
    gallery.picture->setHidden(true);
    surface.update();

    gallery.title->setText(gallery.title->text());
    gallery.panel->setFrame(gallery.panel->frame());
    gallery.picture->setOrigin({});
    gallery.list->subviews().back()->setBackgroundColor(kRed);
    stage.wait(1);
    EXPECT_TRUE(surface.update().isEmpty());

    gallery.button->setTitleColor(kRed);
    EXPECT_TRUE(QRect(30, 300, 180, 60).contains(surface.update().boundingRect()));
    gallery.picture->setHidden(false);
    surface.update();
    stage.frames(1);
    EXPECT_FALSE(surface.update().isEmpty());
}

TEST(PaintingTest, AlphaAppliesToAGroupAndOnlyAClippingViewCutsItsSubviews) {
    test::Stage stage(kScreen);
    View* group = stage.add(Rect{0, 0, 100, 100});
    group->setBackgroundColor(kRed);
    group->add(Rect{0, 0, 200, 100})->setBackgroundColor(kBlue);
    group->setAlpha(0.5);
    EXPECT_EQ(stage.colorAt({50, 50}).red, 0);
    EXPECT_NEAR(stage.colorAt({50, 50}).alpha, 0.5, 0.01);
    EXPECT_EQ(stage.colorAt({150, 50}), stage.colorAt({50, 50}));

    // A veil with a dialog on it: the group holds up to the dialog's edge, and beyond it the veil is seen alone.
    View* veil = stage.add(Rect{300, 0, 200, 100});
    veil->setBackgroundColor(kRed);
    veil->add(Rect{50.5, 25, 50, 50})->setBackgroundColor(kBlue);
    veil->setAlpha(0.5);
    EXPECT_EQ(stage.colorAt({351, 50}), stage.colorAt({50, 50}));
    EXPECT_EQ(stage.colorAt({340, 50}).blue, 0);
    EXPECT_NEAR(stage.colorAt({340, 50}).alpha, 0.5, 0.01);

    group->setClipsToBounds(true);
    group->setCornerRadius(30, {.topLeft = true});
    EXPECT_EQ(stage.colorAt({150, 50}).alpha, 0);
    EXPECT_EQ(stage.colorAt({2, 2}).alpha, 0);
    EXPECT_EQ(stage.colorAt({99, 99}), stage.colorAt({50, 50}));
}

TEST(PaintingTest, WhatLiesBeneathAPanelShowsWhereverThePanelIsNotOpaque) {
    const std::pair<const char*, std::function<void(View&)>> panels[] = {
        {"translucent", [](View& panel) { panel.setBackgroundColor(Color::rgb(0, 0, 255, 0.5)); }},
        {"fading", [](View& panel) { panel.setAlpha(0.5); }},
        {"rounded", [](View& panel) { panel.setCornerRadius(20); }},
        {"shrunk", [](View& panel) { panel.setScale(0.9); }},
        {"turning", [](View& panel) { panel.startRotating(8); }},
    };
    for (const auto& [name, make] : panels) {
        test::Stage stage(kScreen);
        stage.add(Rect::at({}, kScreen))->setBackgroundColor(kRed);
        View* panel = stage.add(Rect::at({}, kScreen));
        panel->setBackgroundColor(kBlue);
        make(*panel);
        stage.wait(0.5);
        EXPECT_GT(stage.colorAt({1, 1}).red, 0) << name;
    }
}

TEST(AnimationTest, PropertiesHoldTheirEndValuesWhileThePictureCatchesUp) {
    test::Stage stage(kScreen);
    View* view = stage.add(Rect{0, 0, 100, 100});
    view->setBackgroundColor(kRed);
    view->setAlpha(0);
    bool completed = false;

    animate(
        1,
        [&] {
            view->setAlpha(1), view->setOrigin({200, 0});
        },
        [&] { completed = true; });
    EXPECT_EQ(stage.find({250, 50}), view);
    stage.wait(0.5);
    EXPECT_NEAR(stage.colorAt({150, 50}).alpha, 0.5, 0.01);
    EXPECT_FALSE(completed);
    stage.wait(0.5);
    EXPECT_EQ(stage.colorAt({299, 50}), kRed);
    EXPECT_TRUE(completed);

    animate(1, [&] { view->setAlpha(0.5), view->setHidden(true); });
    EXPECT_EQ(stage.colorAt({250, 50}).alpha, 0);
}

TEST(ImageTest, AnAnimatedPictureLoopsWhileItIsShown) {
    test::Stage stage(kScreen);
    stage.home().write("blink.gif", kTwoFrameGif);
    ImageView* view = stage.add<ImageView>(Rect{0, 0, 10, 10}, Image::load(stage.home().path() / "blink.gif", "blink"));
    for (const Color expected : {kRed, kBlue, kRed}) {
        EXPECT_EQ(stage.colorAt({5, 5}), expected);
        stage.wait(0.1);
    }
    view->setHidden(true);
    stage.wait(0.1);
    view->setHidden(false);
    EXPECT_EQ(stage.colorAt({5, 5}), kBlue);
}

TEST(ImageTest, PicturesDecodedAheadForAHiddenViewAreDrawnWithoutReadingThemAgain) {
    test::Stage stage(kScreen, 2);
    stage.home().write("ring.png", ringPng());
    stage.home().write("blink.gif", kTwoFrameGif);
    View* panel = stage.add(Rect{0, 0, 200, 100});
    panel->setScale(0.5);
    panel->setHidden(true);
    const ImageView* ring =
        panel->add<ImageView>(Rect{0, 0, 64, 64}, Image::load(stage.home().path() / "ring.png", "ring"));
    const ImageView* blink =
        panel->add<ImageView>(Rect{100, 0, 10, 10}, Image::load(stage.home().path() / "blink.gif", "blink"));
    panel->preparePicturesAhead();
    stage.settle();
    // What is drawn now can no longer be read from the files.
    stage.home().write("ring.png", "");
    stage.home().write("blink.gif", "");
    panel->setHidden(false);
    // The top of the ring, in a view that is drawn at half its size.
    EXPECT_EQ(stage.colorAt(ring->frameInWindow().origin() + Point{32, 6} * 0.5), Color::rgb(255, 190, 40));
    EXPECT_EQ(stage.colorAt(blink->frameInWindow().center()), kRed);
}

TEST(ImageTest, APictureThatNothingHoldsLeavesTheCacheToTheOthers) {
    test::Stage stage(kScreen);
    stage.home().write("ring.png", ringPng());
    stage.home().write("large.png", pngOf({1800, 1200}, Qt::blue));
    ImageView* ring = stage.add<ImageView>(Rect{0, 0, 64, 64}, Image::load(stage.home().path() / "ring.png", "ring"));
    const Point top = ring->frameInWindow().origin() + Point{32, 6};
    EXPECT_EQ(stage.colorAt(top), Color::rgb(255, 190, 40));
    // Together more than the cache holds: the pixels of pictures that are gone would push the ring's out.
    ring->setHidden(true);
    for (int round = 0; round < 4; ++round) {
        View* large =
            stage.add<ImageView>(Rect{0, 0, 1800, 1200}, Image::load(stage.home().path() / "large.png", "large"));
        EXPECT_EQ(stage.colorAt({300, 300}), kBlue);
        large->removeFromSuperview();
        stage.frames(1);
    }
    stage.home().write("ring.png", "");
    ring->setHidden(false);
    EXPECT_EQ(stage.colorAt(top), Color::rgb(255, 190, 40));
}

/// A scene of 200 by 100 points drawn twice as large, with a square that moves and changes from step to step. Its
/// pictures take longer than the game's first frames: the threads that decode them are busy.
TEST(ImageTest, ASceneAnimationWaitsForItsPicturesAheadAndRedrawsOnlyWhatMoves) {
    test::Stage stage(kScreen);
    // Busy before the scene shows and hands them its pictures.
    std::promise<void> busy;
    std::once_flag freed;
    const auto free = [&] { std::call_once(freed, [&] { busy.set_value(); }); };
    const std::shared_future<void> threadsAreFree = busy.get_future().share();
    for (int thread = 0; thread < 2; ++thread) {
        PicturePool::shared().start([threadsAreFree] { threadsAreFree.wait(); });
    }
    // So that a drawing that waits fails the test rather than holding it for ever.
    const std::jthread guard([&](const std::stop_token& stop) {
        for (int tenth = 0; tenth < 50 && !stop.stop_requested(); ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        free();
    });
    const auto picture = [&](const std::string& name, QSize size, QColor color) {
        stage.home().write(name + ".png", pngOf(size, color));
        return Image::load(stage.home().path() / (name + ".png"), name);
    };
    const Image red = picture("red", {20, 20}, Qt::red);
    const Image blue = picture("blue", {20, 20}, Qt::blue);
    std::vector<SceneAnimationView::Step> steps{{0.5, {{red, {10, 10}}}}, {0.5, {{blue, {150, 50}}}}};
    auto* scene =
        stage.add<SceneAnimationView>(Rect{0, 0, 400, 200}, picture("scene", {200, 100}, Qt::white), std::move(steps));
    scene->setBackgroundColor(Color::rgb(0, 255, 0));
    Surface surface(1);
    EXPECT_EQ(stage.colorAt({40, 40}), Color::rgb(0, 255, 0));
    stage.wait(0.1);
    // A drawing of the scene now would wait for the threads.
    EXPECT_EQ(stage.colorAt({40, 40}), Color::rgb(0, 255, 0));
    free();
    stage.settle();
    stage.frames(1);
    EXPECT_EQ(stage.colorAt({40, 40}), kRed);
    EXPECT_EQ(stage.colorAt({320, 120}), Color::white());

    // What is drawn from now on can no longer be read from the files.
    for (const char* name : {"red.png", "blue.png", "scene.png"}) {
        stage.home().write(name, "");
    }
    surface.update();
    stage.wait(0.5);
    const QRegion moved = QRegion(19, 19, 42, 42) + QRegion(299, 99, 42, 42);
    EXPECT_TRUE((surface.update() - moved).isEmpty());
    EXPECT_EQ(stage.colorAt({320, 120}), kBlue);
    EXPECT_EQ(stage.colorAt({40, 40}), Color::white());
    stage.wait(0.5);
    EXPECT_EQ(stage.colorAt({40, 40}), kRed);
}

/// The two colours of the test pictures below: a translucent purple and a solid blue.
const QRgb kTranslucentPurple = qRgba(100, 50, 200, 128);
const QRgb kSolidBlue = qRgb(0, 0, 255);

/// The pixels as a PNG file in the stage's home, loaded as a picture.
Image savedPicture(test::Stage& stage, const QImage& pixels, const std::string& name) {
    QBuffer png;
    pixels.save(&png, "png");
    stage.home().write(name + ".png", png.data().toStdString());
    return Image::load(stage.home().path() / (name + ".png"), name);
}

/// Both colours as drawn, to within the rounding of premultiplied pixels.
void expectPurpleAndBlue(test::Stage& stage, Point purple, Point blue) {
    const Color translucent = stage.colorAt(purple);
    constexpr double kRounding = 1.5 / 255;
    EXPECT_NEAR(translucent.red, 100 / 255.0, kRounding);
    EXPECT_NEAR(translucent.green, 50 / 255.0, kRounding);
    EXPECT_NEAR(translucent.blue, 200 / 255.0, kRounding);
    EXPECT_NEAR(translucent.alpha, 0.5, 0.01);
    EXPECT_EQ(stage.colorAt(blue), kBlue);
}

TEST(ImageTest, ALargePictureDrawnSmallerKeepsItsColoursAndItsTransparency) {
    test::Stage stage(kScreen);
    QImage pixels(600, 600, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    QPainter(&pixels).fillRect(0, 0, 300, 600, QColor::fromRgba(kTranslucentPurple));
    QPainter(&pixels).fillRect(300, 0, 200, 600, QColor::fromRgba(kSolidBlue));
    stage.add<ImageView>(Rect{0, 0, 300, 300}, savedPicture(stage, pixels, "large"));
    expectPurpleAndBlue(stage, {50, 150}, {200, 150});
    EXPECT_EQ(stage.colorAt({280, 150}).alpha, 0);
}

/// As in a game that has freed a large block: glibc then keeps blocks as large in its heaps rather than map them, and a
/// heap gives back only what lies at its top.
void keepLargeBlocksInTheHeaps() {
    void* volatile block = std::malloc(std::size_t{16} << 20);
    std::free(block);
}

/// Bytes that the heaps of all threads hold.
std::size_t heapBytes() {
    return mallinfo2().arena;
}

TEST(ImageTest, APalettePictureDecodedAheadKeepsItsColoursAndLeavesNothingInTheHeaps) {
    test::Stage stage(kScreen);
    QImage pixels(1600, 1000, QImage::Format_Indexed8);
    pixels.setColorTable({kTranslucentPurple, kSolidBlue});
    for (int y = 0; y < pixels.height(); ++y) {
        std::memset(pixels.scanLine(y), 0, pixels.width() / 2);
        std::memset(pixels.scanLine(y) + pixels.width() / 2, 1, pixels.width() / 2);
    }
    View* panel = stage.add(Rect{0, 0, 400, 250});
    panel->setHidden(true);
    panel->add<ImageView>(Rect{0, 0, 400, 250}, savedPicture(stage, pixels, "palette"));

    keepLargeBlocksInTheHeaps();
    const std::size_t heaps = heapBytes();
    panel->preparePicturesAhead();
    stage.settle();
    // The picture is 6.4 MB at its full size in colour.
    EXPECT_LT(heapBytes(), heaps + (std::size_t{1} << 20));

    panel->setHidden(false);
    expectPurpleAndBlue(stage, {100, 125}, {300, 125});
}

TEST(ImageTest, WhatIsNoWholePictureGivesTheNullImage) {
    EXPECT_EQ(Image::decode(ringPng(), "ring").size(), (Size{64, 64}));
    EXPECT_FALSE(Image::decode(ringPng().substr(0, 100), "cut"));
    EXPECT_FALSE(Image::decode("<html>", "page"));
    EXPECT_FALSE(Image::decode("", "empty"));
    EXPECT_FALSE(Image::load("/nonexistent.png", "missing"));
}

}  // namespace
}  // namespace nv::platform
