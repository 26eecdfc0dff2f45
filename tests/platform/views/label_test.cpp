#include "platform/views/label.h"

#include <gmock/gmock.h>

#include <QFontMetricsF>
#include <fstream>
#include <sstream>

#include "support/stage.h"

namespace nv::platform {
namespace {

TEST(TextTest, IdeographsAreOneEmWideAndWrapAnywhere) {
    const struct {
        const char* text;
        double fontSize;
        double maxWidth;
        Size expected;
    } cases[] = {
        {"按键映射", 20, 1000, {80, 24}},
        {"按键映射", 13.37, 4 * 13.37, {4 * 13.37, 1.2 * 13.37}},
        {"按键映射设置", 10.5, 45, {42, 25.2}},
        {"按键\n\n映射表", 10, 1000, {30, 36}},
        {"按键", 10, 0, {10, 24}},
        {"", 10, 100, {0, 0}},
    };
    for (const auto& [text, fontSize, maxWidth, expected] : cases) {
        const Size size = measureText(text, {fontSize}, maxWidth);
        EXPECT_NEAR(size.width, expected.width, 1e-9) << text;
        EXPECT_NEAR(size.height, expected.height, 1e-9) << text;
    }
}

TEST(LabelTest, IsTruncatedOnlyWhenTextIsLeftOut) {
    const struct {
        const char* text;
        Size size;
        int lines;
        bool truncated;
    } cases[] = {
        {"按键映射", {40, 5}, 1, false}, {"按键映射", {39, 50}, 1, true},  {"按键映射", {20, 24}, 0, false},
        {"按键映射", {20, 23}, 0, true}, {"按键映射", {10, 100}, 3, true}, {"按键\n映射", {100, 50}, 1, true},
        {"按键 \n", {20, 12}, 1, false}, {"\n按键", {100, 12}, 0, true},   {"some words", {35, 24}, 0, false},
    };
    for (const auto& [text, size, lines, truncated] : cases) {
        Label label(Rect::at({}, size), text, {10});
        label.setNumberOfLines(lines);
        EXPECT_EQ(label.isTruncated(), truncated) << text << " in " << size.width << " x " << size.height;
    }
}

TEST(LabelTest, DrawsACentredLineInItsColoursEvenWhenLowerThanTheLine) {
    test::Stage stage({400, 200});
    const Color red = Color::rgb(255, 0, 0);
    Label* label = stage.add<Label>(Rect{0, 98, 400, 4}, "■■■", Font{40}, Color::white());
    label->setAlignment(TextAlignment::Center);
    label->setTextColor(red, {2, 100});

    for (const double y : {90, 110}) {
        EXPECT_EQ(stage.colorAt({120, y}), Color::clear());
        EXPECT_EQ(stage.colorAt({200, y}), Color::white());
        EXPECT_EQ(stage.colorAt({240, y}), red);
    }
}

bool isMapped(std::string_view file) {
    std::ostringstream maps;
    maps << std::ifstream("/proc/self/maps").rdbuf();
    return maps.str().find(file) != std::string::npos;
}

TEST(TextTest, AFontThatNoTextUsesIsLetGoWithItsFileAndComesBackTheSame) {
    constexpr std::string_view kBoldFile = "NotoSansCJK-Bold.ttc";
    constexpr std::string_view kGameFile = "DejaVuSans.ttf";
    test::Stage stage({400, 200});
    // The game's own font, measured once: Qt keeps it, and so must we.
    QFontMetricsF(QFont("DejaVu Sans", 17)).horizontalAdvance("game");
    Label* label = nullptr;
    const auto drawn = [&] {
        label = stage.add<Label>(Rect{0, 0, 400, 200}, "蓝牙未开启 Bluetooth", Font{30, true}, Color::white());
        std::vector<Color> colors;
        for (double x = 0; x < 400; x += 0.5) {
            colors.push_back(stage.colorAt({x, 100}));
        }
        return colors;
    };
    const std::vector<Color> first = drawn();
    EXPECT_TRUE(isMapped(kBoldFile));

    label->removeFromSuperview();
    stage.wait(1);
    EXPECT_TRUE(isMapped(kBoldFile)) << "a font is kept for the next text for a moment";
    stage.wait(2);
    EXPECT_FALSE(isMapped(kBoldFile));
    EXPECT_TRUE(isMapped(kGameFile));

    EXPECT_EQ(drawn(), first);
}

}  // namespace
}  // namespace nv::platform
