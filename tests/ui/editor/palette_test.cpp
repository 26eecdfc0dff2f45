#include <set>

#include "config/key_catalogue.h"
#include "editor_fixture.h"
#include "ui/editor/palette/palette_builder.h"

namespace nv::test {
namespace {

using enum ControllerKind;
using Palette = EditorFixture;

struct PageCase {
    const char* name;
    ControllerKind kind;
    const char* model;
    const char* tab;
    std::size_t icons;
    /// The last key of a pass, and its slot.
    Picture picture;
    Point origin;
};

const PageCase kPages[] = {
    {"basic", Gamepad, "", "基础", 38, gamepadIcon("rb"), {1081.5, 553}},
    {"extended", Gamepad, "", "扩展", 39, gamepadIcon("c_normal"), {1084.5, 471}},
    {"combinations", Gamepad, "", "组合", 72, gamepadIcon("m2y_normal"), {1079.5, 568}},
    {"keyboard", KeyboardMouse, "", nullptr, 36, {"vantamap_front_def"}, {1080.5, 553}},
    {"keypad", Keypad, "Norvik Tarsel 2", nullptr, 16, gamepadIcon("logo_normal"), {751.5, 342}},
    {"keypad2", Keypad, "norvik TARSEL2", nullptr, 22, gamepadIcon("m_normal"), {930.5, 342}},
};

class Pages : public EditorFixture {
protected:
    void show(const PageCase& page) {
        open(page.kind, {}, page.model);
        if (page.tab) {
            stage_.tap(page.tab);
        }
    }
};

TEST_F(Pages, ShowTheirOwnKeysOnly) {
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.name);
        show(page);
        ASSERT_EQ(palette().size(), page.icons);
        EXPECT_EQ(palette().back(), stage_.find(page.picture));
        EXPECT_EQ(palette().back()->frame(), Rect::at(page.origin, {68, 68}));
        EXPECT_EQ(stage_.shows(Picture{"vantamap_setting"}), page.kind != Keypad);
    }
}

TEST_F(Pages, FitThePanelOnEveryScreen) {
    for (const Size screen : {Stage::kDefaultScreen, Stage::kSmallScreen}) {
        stage_.resize(screen);
        for (const PageCase& page : kPages) {
            SCOPED_TRACE(page.name);
            show(page);
            const std::vector<NVCFGFloatingItem*> icons = palette();
            for (const NVCFGFloatingItem* icon : icons) {
                EXPECT_TRUE(icon->image()) << icon->key_id;
                EXPECT_TRUE(sidePanelFrame().contains({icon->frame().right(), icon->frame().bottom()}));
                for (const NVCFGFloatingItem* other : icons) {
                    EXPECT_EQ(icon->frame().intersects(other->frame()), icon->key_id == other->key_id);
                }
            }
            EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty());
            stage_.screenshot("palette_" + std::string(page.name) + "_" + std::to_string(int(screen.width)));
        }
    }
}

TEST_F(Palette, OffersEveryGamepadKeyThatCanBeMapped) {
    open(Gamepad);
    std::set<int> offered{gamepad::kFlyMouse};
    for (const char* tab : {"基础", "扩展", "组合"}) {
        stage_.tap(tab);
        for (const NVCFGFloatingItem* icon : palette()) {
            offered.insert(icon->key_id);
        }
    }
    EXPECT_THAT(offered, testing::ElementsAreArray(NVCFGCenter::keyIds(Gamepad)));
}

TEST_F(Palette, FoldingKeepsThePageAndThePlacedIconsOfAllPages) {
    open(Gamepad, {.keyList = {clickKey(gamepad::kA, 0.9F, 0.9F), clickKey(gamepad::kLTA, 0.1F, 0.9F)}});
    stage_.tap("扩展");
    stage_.tap(kFold);
    EXPECT_FALSE(stage_.shows(kApply));
    EXPECT_FALSE(stage_.shows(Picture{"vantamap_setting"}));
    EXPECT_EQ(palette().size(), 0U);
    EXPECT_EQ(placed().size(), 2U);

    stage_.tap(kUnfold);
    EXPECT_TRUE(stage_.shows(kFold));
    EXPECT_EQ(palette().size(), 39U);
    EXPECT_EQ(placed().size(), 2U);
}

TEST_F(Palette, AKeyThatTheModelLacksCanOnlyBeThrownAway) {
    const Picture m1 = gamepadIcon("m1_disable");
    open(Gamepad, {.keyList = {clickKey(gamepad::kM1, 0.75F, 0.75F)}}, "Norvik Pimo 2");
    stage_.tap(m1);
    EXPECT_EQ(stage_.find(m1)->frame().width, 68);
    stage_.drag(m1, kTrash);
    EXPECT_EQ(placed().size(), 0U);

    stage_.tap("扩展");
    stage_.drag(m1, kEmptySpot);
    EXPECT_EQ(placed().size(), 0U);
}

}  // namespace
}  // namespace nv::test
