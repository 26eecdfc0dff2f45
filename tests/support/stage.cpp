#include "support/stage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <cstdlib>

#include "platform/core/run_loop.h"
#include "platform/views/button.h"
#include "platform/views/image.h"
#include "platform/views/keyboard.h"
#include "platform/views/label.h"
#include "platform/views/rendering.h"
#include "platform/views/screen.h"

namespace nv::test {

using namespace platform;

namespace {

/// Apart from the fingers that a test numbers itself.
constexpr int kGestureFinger = -1;
constexpr int kTapFrames = 2;
constexpr int kDragSteps = 4;
constexpr int kRestFrames = 3;

/// Sky, hills and a sun: bright and dark parts, against which an overlay must stay readable.
void paintBackdrop(QPainter& painter, Size size) {
    const auto [width, height] = size;
    QLinearGradient sky(0, 0, 0, height);
    sky.setStops({{0, QColor(64, 128, 200)}, {0.6, QColor(214, 228, 232)}});
    painter.fillRect(QRectF(0, 0, width, height), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 190));
    painter.drawEllipse(QPointF(0.8 * width, 0.22 * height), 0.09 * height, 0.09 * height);
    painter.setBrush(QColor(104, 156, 92));
    painter.drawEllipse(QPointF(0.75 * width, height), 0.6 * width, 0.48 * height);
    painter.setBrush(QColor(44, 92, 62));
    painter.drawEllipse(QPointF(0.15 * width, 1.05 * height), 0.55 * width, 0.45 * height);
}

QImage paintScreen(bool withBackdrop) {
    const Size size = Screen::bounds().size();
    const QSizeF points(size.width, size.height);
    QImage image((points * Screen::density()).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Screen::density());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (withBackdrop) {
        paintBackdrop(painter, size);
    }
    paintWindows(painter, QRectF({}, points).toAlignedRect());
    return image;
}

bool isTruncated(const View* view) {
    const auto* label = dynamic_cast<const Label*>(view);
    const auto* button = dynamic_cast<const Button*>(view);
    return (label && label->isTruncated()) || (button && button->isTruncated());
}

}  // namespace

Stage::Stage(Size screen, double density) {
    if (!ManualClock::isInstalled()) {
        ManualClock::install();
    }
    Screen::update(screen, density);
    window_ = std::make_shared<Window>();
    window_->setHidden(false);
    window_->makeKeyWindow();
}

Stage::~Stage() = default;

void Stage::resize(Size screen) {
    runTurn([&] { Screen::update(screen, Screen::density()); });
    frames(0);
}

void Stage::frames(int count) {
    ManualClock::drain();
    ManualClock::advanceFrames(count);
}

void Stage::wait(double seconds) {
    ManualClock::drain();
    ManualClock::advance(seconds);
}

void Stage::settle() {
    settleWhile([] { return false; });
}

void Stage::settleWhile(const std::function<bool()>& isUnderWay) {
    for (frames(0); isUnderWay() || hasPicturesDecodingAhead(); frames(0)) {
        letEventsIn();
    }
}

void Stage::letEventsIn() {
    QThread::msleep(1);
    QCoreApplication::processEvents();
}

void Stage::tap(const Target& target) {
    down(target, kGestureFinger);
    frames(kTapFrames);
    up(kGestureFinger);
    frames(1);
}

void Stage::drag(const Target& from, const Target& to) {
    const Point start = locate(from);
    const Point end = locate(to);
    down(start, kGestureFinger);
    for (int remaining = kDragSteps - 1; remaining >= 0; --remaining) {
        frames(1);
        move(end - (end - start) * (1.0 * remaining / kDragSteps), kGestureFinger);
    }
    frames(kRestFrames);
    up(kGestureFinger);
    frames(1);
}

void Stage::down(const Target& target, int finger) {
    const Point point = locate(target);
    Window* window = Window::at(point);
    fingers_[finger] = std::make_shared<Touch>(window ? *window : *window_, point);
    dispatchFingers();
}

void Stage::move(const Target& target, int finger) {
    const Point point = locate(target);
    fingers_.at(finger)->setLocation(point);
    fingers_.at(finger)->setPhase(TouchPhase::Moved);
    dispatchFingers();
}

void Stage::up(int finger) {
    fingers_.at(finger)->setPhase(TouchPhase::Ended);
    dispatchFingers();
    fingers_.erase(finger);
}

void Stage::dispatchFingers() {
    TouchEvent event;
    for (const auto& [finger, touch] : fingers_) {
        event.touches.push_back(touch);
    }
    Window::dispatch(event);
    frames(0);
}

void Stage::scroll(const Target& target, double distance) {
    const Point point = locate(target);
    if (Window* window = Window::at(point)) {
        window->sendWheel(point, {0, -distance});
    }
    frames(0);
}

void Stage::type(std::string_view text) {
    frames(0);
    EXPECT_NE(Keyboard::focusedView(), nullptr) << "Nothing has the focus to take \"" << text << '"';
    for (const char32_t character : QString::fromUtf8(text.data(), std::ssize(text)).toStdU32String()) {
        const int key = character == '\n' ? Qt::Key_Return : character == '\b' ? Qt::Key_Backspace : Qt::Key_unknown;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            Keyboard::send(QKeyEvent(type, key, Qt::NoModifier, QString::fromUcs4(&character, 1)));
        }
        frames(0);
    }
}

bool Stage::shows(const Target& target) {
    return find(target) != nullptr;
}

View* Stage::find(const Target& target) {
    frames(0);
    if (target.point_) {
        Window* window = Window::at(*target.point_);
        return window ? window->hitTest(*target.point_) : nullptr;
    }
    const std::optional<VisibleView> visible = findVisible(target);
    return visible ? visible->view : nullptr;
}

Point Stage::locate(const Target& target) {
    frames(0);
    if (target.point_) {
        return *target.point_;
    }
    if (const std::optional<VisibleView> visible = findVisible(target)) {
        return visible->target();
    }
    ADD_FAILURE() << "No visible view shows the " << (target.isPicture_ ? "picture" : "text") << " \"" << target.name_
                  << "\". The visible texts: " << fmt::format("{}", fmt::join(texts(), " | "));
    return {-1, -1};
}

std::optional<VisibleView> Stage::findVisible(const Target& target) {
    return target.isPicture_ ? findVisiblePicture(target.name_) : findVisibleText(target.name_);
}

std::vector<std::string> Stage::texts() {
    std::vector<std::string> found;
    for (const View* view : all<View>()) {
        std::ranges::move(view->content().texts, std::back_inserter(found));
    }
    return found;
}

std::vector<std::string> Stage::truncatedTexts() {
    std::vector<std::string> found;
    for (const View* view : all<View>()) {
        if (isTruncated(view)) {
            found.push_back(view->content().texts.front());
        }
    }
    return found;
}

Color Stage::colorAt(Point point) {
    frames(0);
    const Point pixel = point * Screen::density();
    const QColor color = paintScreen(false).pixelColor(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    return Color::rgb(color.red(), color.green(), color.blue(), color.alpha() / 255.0);
}

void Stage::screenshot(const std::string& name) {
    frames(0);
    const QImage image = paintScreen(true);
    if (const char* folder = std::getenv("NV_SCREENSHOTS")) {
        createDirectories(folder);
        EXPECT_TRUE(image.save(QString::fromStdString(Path(folder) / (name + ".png"))));
    }
}

}  // namespace nv::test
