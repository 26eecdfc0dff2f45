#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/forms/sheet.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/key_icon.h"
#include "ui/widgets/scale.h"

namespace nv::test {

using Texts = std::vector<std::string>;

inline const Picture kMinus{"vantamap_btn_decrease"};
inline const Picture kPlus{"vantamap_btn_increase"};

inline const std::vector<Size> kEditorScreens{{1334, 750}, {812, 375}, {1024, 768}};

/// An icon on a stage, and what a player does in the editor that is open over it.
class PropertyFixture : public testing::Test {
protected:
    static void use(ControllerKind kind) { preferences().setPeripheralType(kind); }

    void tap(const std::vector<Target>& targets) {
        for (const Target& target : targets) {
            stage_.tap(target);
        }
    }

    Sheet& sheet() { return *stage_.all<Sheet>().at(0); }

    void scrollToEnd() {
        const Rect frame = sheet().frameInWindow();
        stage_.drag({frame.x + 5, frame.bottom() - 5}, {frame.x + 5, 5});
        stage_.wait(1);
    }

    /// The marked rows of the lists.
    Texts marked() {
        Texts titles;
        for (const Label* label : stage_.all<Label>()) {
            if (label->textColor() == colors::kAccent) {
                titles.push_back(label->text());
            }
        }
        return titles;
    }

    void expectSheetReadableToItsEnd(const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty());
        stage_.screenshot(name);

        scrollToEnd();
        const Label* lastText = stage_.all<Label>().back();
        EXPECT_GT(lastText->text().size(), 30U);
        EXPECT_LE(lastText->frameInWindow().bottom(), shortSide());
        EXPECT_THAT(stage_.truncatedTexts(), testing::IsEmpty());
        if (sheet().contentOffset().y > 0) {
            stage_.screenshot(name + "_end");
        }
    }

    Stage stage_;
    NVCFGFloatingItem* icon_ = stage_.add<NVCFGFloatingItem>(Rect{0, 0, 48, 48}, gamepad::kA, "");
};

}  // namespace nv::test
