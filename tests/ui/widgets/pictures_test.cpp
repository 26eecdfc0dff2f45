#include "ui/widgets/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/key_catalogue.h"
#include "config/key_pictures.h"
#include "support/stage.h"
#include "ui/widgets/controls.h"

namespace nv {
namespace {

using test::Stage;

/// Asks the catalogue as the screens do, and not through the list that the pictures are drawn from.
std::set<std::string> catalogueNames() {
    std::set<std::string> names{std::string(kDisabledLogoPicture)};
    for (int id = kNoKey; id <= 255; ++id) {
        names.insert({NVCFGCenter::getDefResNameByKey(id, true), NVCFGCenter::getDefResNameByKey(id, false)});
        for (const ControllerKind kind : kControllerKinds) {
            for (const char* model : {"", "Norvik Tarsel", "Norvik Tarsel2"}) {
                names.insert(NVCFGCenter::getDefResNameByKey(id, kind, model));
                names.insert(NVCFGCenter::getApplyedResByKey(id, kind, model));
            }
        }
    }
    names.erase("");
    return names;
}

TEST(Bundle, HasAPictureForEveryNameThatTheCatalogueForms) {
    Stage stage;
    const std::set<std::string> names = catalogueNames();
    EXPECT_GT(names.size(), 300u);
    for (const std::string& name : names) {
        EXPECT_GE(NVUtils::getImgaeFromBundle(name).size().width, 68) << name;
    }
}

TEST(Bundle, LogsAMissingPictureOnceAndLeavesItsButtonWorking) {
    Stage stage;
    int presses = 0;
    testing::internal::CaptureStderr();
    const Button* button = addPictureButton(stage.window(), {10, 10, 50, 50}, "icon_btn_close.png", [&] { ++presses; });
    EXPECT_FALSE(NVUtils::getImgaeFromBundle("icon_btn_close.png"));
    EXPECT_FALSE(NVUtils::getImgaeFromBundle(""));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(log.ends_with("missing picture: icon_btn_close.png\n")) << log;
    EXPECT_EQ(std::ranges::count(log, '\n'), 1);
    stage.tap(button);
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace nv
