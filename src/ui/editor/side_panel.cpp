#include "ui/editor/side_panel.h"

#include <utility>

#include "ui/editor/editor_colors.h"
#include "ui/editor/palette/palette_builder.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Color kPanelColor = Color::rgb(20, 20, 22, 166 / 255.0);
constexpr Color kIdleTabText = Color::rgb(99, 99, 102);

constexpr Rect kTabBand{0, 0, 685, 82};
constexpr Rect kWorkArea{0, 82, 685, 450};
constexpr double kTabWidth = 227;
constexpr double kLineWidth = 2;

constexpr const char* kKeypadHelp =
    "1.拖动图标可以调整按键位置 \n2.点击放大的图标可以设置属性 \n3.将不用的按键拖到“垃圾桶”\n";

}  // namespace

SidePanel::SidePanel(const KeyNaming& controller, Actions actions) : View(sidePanelFrame()) {
    const Scale u = Scale::editor();
    setBackgroundColor(kPanelColor);
    addBox(*this, u(kWorkArea), kEditorSurface);
    for (const double y : {133, 265, 398}) {
        addBox(*this, u(685, y, 204, kLineWidth), kEditorSurface);
    }
    btnApply_ = addPictureButton(*this, u(738, 14.5, 100, 100), "btn_setting_modify", std::move(actions.apply));
    addPictureButton(*this, u(738, 148, 100, 100), "btn_setting_abandon", std::move(actions.abandon));
    addPictureButton(*this, u(738, 282, 100, 100), "btn_setting_import", std::move(actions.import));
    addPictureButton(*this, u(738, 415, 100, 100), "btn_setting_save_as", std::move(actions.saveAs));

    createTabStrip(controller, actions.pageChanged);
    if (controller.peripheralMode == ControllerKind::Keypad) {
        addLabel(*this, u(44, 332, 400, 120), kKeypadHelp, u.font(28), Color::white());
    }
}

void SidePanel::createTabStrip(const KeyNaming& controller, const Action& pageChanged) {
    const Scale u = Scale::editor();
    const std::span<const PalettePage> pages = palettePagesFor(controller);
    if (pages.size() == 1) {
        addBox(*this, u(kTabBand), kEditorSurface);
        return;
    }
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const double left = static_cast<double>(page) * (kTabWidth + kLineWidth);
        if (page > 0) {
            addBox(*this, u(left - kLineWidth, 0, kLineWidth, kTabBand.height), kEditorSurface);
        }
        auto* tab = add<Button>(u(left, 0, kTabWidth, kTabBand.height));
        tab->setTitle(std::string(pages[page].tab));
        tab->setFont(u.font(33));
        tab->setTitleColor(kIdleTabText);
        tab->setTitleColor(Color::white(), ButtonState::Selected);
        tab->setFillColor(kEditorSurface, ButtonState::Selected);
        tab->onClick([this, page, pageChanged] {
            selectTab(page);
            pageChanged();
        });
        tabs_.push_back(tab);
    }
    selectTab(0);
}

void SidePanel::selectTab(std::size_t page) {
    tabs_[std::exchange(page_, page)]->setSelected(false);
    tabs_[page]->setSelected(true);
}

}  // namespace nv
