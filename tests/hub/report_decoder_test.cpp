#include "hub/link/report_decoder.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "config/preferences.h"
#include "support/temporary_home.h"

namespace nv {
namespace {

InputReport pad(std::uint8_t byte4, std::uint8_t byte5 = 0, std::uint8_t byte8 = 0, std::uint8_t byte9 = 0) {
    return {{128, 128, 128, 128, byte4, byte5, 0, 0, byte8, byte9}};
}

InputReport keys(std::uint8_t first, std::uint8_t modifiers = 0, std::uint8_t mouse = 0, std::uint8_t second = 0) {
    return {{0, 0, 0, 0, second, first, 0, 0, modifiers, static_cast<std::uint8_t>(0x80 | mouse)}};
}

class ReportDecoderTest : public testing::Test, public HotKeyDelegate {
protected:
    /// What each report caused, followed by a semicolon.
    std::string play(const std::vector<InputReport>& reports) {
        ReportDecoder decoder(*this);
        for (const InputReport& report : reports) {
            decoder.decode(report);
            heard_ += ';';
        }
        return std::exchange(heard_, {});
    }

private:
    void onSelecteButtonOn() override { heard_ += "<menu>"; }
    void onThumbLButtonOn() override { heard_ += "<icons>"; }

    test::TemporaryHome home_;
    std::string heard_;
    platform::Observation observation_ =
        kKeyEventNotification.observe([this](const KeyEvent& event) { heard_ += fmt::format("<{}>", event.key); });
};

TEST_F(ReportDecoderTest, CapturedKeysArePostedEachInItsOwnStyle) {
    const struct {
        const char* name;
        std::vector<InputReport> reports;
        const char* heard;
    } cases[] = {
        {"A waits for its release", {pad(0x10), pad(0x10), pad(0), pad(0)}, ";;<4>;;"},
        {"UP repeats", {pad(0x01), pad(0x01), pad(0)}, "<0>;<0>;;"},
        {"the hot keys are ordinary keys", {pad(0x40, 0x40), pad(0x40, 0x40)}, "<6><14>;;"},
        {"every gamepad key, in order",
         {pad(0xFF, 0xFF, 0xFF, 0x7F), pad(0)},
         "<6><14><12><10><13><0><3><1><2><9><15><18><19><20><37><38><39><40><41><42>;<11><8><7><4><5>;"},
        {"only the first key counts", {keys(26, 0, 0, 7), keys(26)}, "<26>;<26>;"},
        {"digits 1 to 4 wait for their release", {keys(31), keys(34), keys(0)}, ";<34><31>;;"},
        {"F1 and F2 come once", {keys(58), keys(58), keys(59), keys(59)}, "<58>;;<59>;;"},
        {"single modifiers", {keys(0, 1), keys(0, 2), keys(0, 3), keys(0, 4), keys(0, 8)}, "<109>;<108>;;<111>;<110>;"},
        {"main mouse buttons", {keys(0, 0, 1), keys(0, 0, 1), keys(0, 0, 3), keys(0, 0, 2)}, "<100>;;;<101>;"},
        {"other mouse buttons",
         {keys(0, 0, 0x04), keys(0, 0, 0x10), keys(0, 0, 0x08), keys(0, 0, 0x20), keys(0, 0, 0x40)},
         "<102>;<103>;<104>;<105>;<106>;"},
    };
    preferences().keyEvents().setEnablePostKeyEvent(true);
    for (const auto& [name, reports, heard] : cases) {
        EXPECT_EQ(play(reports), heard) << name;
    }
}

TEST_F(ReportDecoderTest, HotKeysActOncePerPressUnlessTheConfigurationMapsThem) {
    EXPECT_EQ(play({pad(0x40), pad(0x40), pad(0x10, 0x40), pad(0x40)}), "<menu>;;<icons>;<menu>;");
    EXPECT_EQ(play({keys(59), keys(59), keys(58)}), "<menu>;;<icons>;");

    ASSERT_TRUE(preferences().library().doApplyNVC({.keyList = {{.key_id = gamepad::kL3, .type = KeyType::Click}}}));
    EXPECT_EQ(play({pad(0x40, 0x40)}), "<menu>;");
}

}  // namespace
}  // namespace nv
