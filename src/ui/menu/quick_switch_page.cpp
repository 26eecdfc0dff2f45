#include "ui/menu/quick_switch_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "config/preferences.h"
#include "platform/views/screen.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Color kRowTextColor = Color::rgb(153, 153, 153);
constexpr const char* kDividerPicture = "import_configuration_line";

using KeyHints = std::array<const char*, QuickSwitchList::kRowsPerPage>;
constexpr KeyHints kGamepadHints{"vantamap_gp_front_a", "vantamap_gp_front_b", "vantamap_gp_front_x",
                                 "vantamap_gp_front_y"};
constexpr KeyHints kKeyboardHints{"vantamap_km_front_1", "vantamap_km_front_2", "vantamap_km_front_3",
                                  "vantamap_km_front_4"};

// In tutorial units.
constexpr double kTop = 58;
constexpr Size kPagedSize{301, 462};
constexpr double kCornerRadius = 8;
constexpr double kFontSize = 26;
/// Enough for a title of twelve ideographs, the longest that can be typed.
constexpr double kLeastTitleScale = 0.6;
/// Keeps a long title off the key hint beside it.
constexpr double kTitleGap = 10;
constexpr Rect kTitle{40, 25, 200, 37};
constexpr Rect kUpperDivider{0, 77, 301, 3};
constexpr Rect kEmptyText{40, 95, 241, 150};
constexpr Rect kFirstRow{40, 95, 241, 68};
constexpr Rect kRowTitle{0, 15, 195, 37};
constexpr Rect kRowKeyHint{195, 15, 38, 38};
constexpr Rect kLowerDivider{0, 382, 301, 3};
constexpr Rect kBackArrow{40, 404, 68, 36};
constexpr Rect kPagingLabel{131, 402, 60, 37};
constexpr Rect kForwardArrow{214, 404, 68, 36};

bool isKeyboardMouse() {
    return preferences().peripheralType() == ControllerKind::KeyboardMouse;
}

std::string arrowPicture(PageTurn turn, bool possible) {
    const char* side = turn == PageTurn::Back ? "left" : "right";
    const char* state = possible ? "light" : "normal";
    return isKeyboardMouse() ? fmt::format("import_configuration_mouse_{}_{}", side, state)
                             : fmt::format("import_configuration_{}_btn_{}", side, state);
}

/// A title that is too long for its row gives up some of its size before it is cut short.
Font titleFont(const std::string& title) {
    const Scale u = Scale::tutorial();
    const Font font = u.font(kFontSize);
    const double width = platform::measureText(title, font).width;
    const double room = u(kRowTitle.width - kTitleGap);
    return width <= room ? font : u.font(kFontSize * std::max(kLeastTitleScale, room / width));
}

/// A row without a configuration is blank, but still keeps a tap from closing the menu.
class NVMenuImportConfigurationCell : public Button {
public:
    NVMenuImportConfigurationCell(int row, const NVCFGEntity* configuration) {
        const Scale u = Scale::tutorial();
        setFrame(u(kFirstRow.translated({0, row * kFirstRow.height})));
        if (configuration) {
            add<Label>(u(kRowTitle), configuration->title, titleFont(configuration->title), kRowTextColor);
            addPicture(*this, u(kRowKeyHint), (isKeyboardMouse() ? kKeyboardHints : kGamepadHints)[row]);
        }
    }
};

}  // namespace

QuickSwitchPage::QuickSwitchPage(Actions actions) : actions_(std::move(actions)) {
    setBackgroundColor(Color::black());
}

void QuickSwitchPage::show(const QuickSwitchList& list) {
    const Scale u = Scale::tutorial();
    const bool paged = list.pageCount() > 1;
    const Size size = u.size(kPagedSize.width, paged ? kPagedSize.height : kLowerDivider.y);
    // At the window's right edge, also in a window taller than wide.
    setFrame(Rect::at({platform::Screen::bounds().width - size.width, u(kTop)}, size));
    setCornerRadius(std::trunc(u(kCornerRadius)), {.topLeft = true, .bottomLeft = true});

    removeAllSubviews();
    addLabel(*this, u(kTitle), "一键导入配置", u.font(kFontSize), colors::kAccent);
    addPicture(*this, u(kUpperDivider), kDividerPicture);
    if (list.isEmpty()) {
        addLabel(*this, u(kEmptyText), "暂无配置，点击左侧\n调整设置，另存为我的配置", u.font(kFontSize),
                 kRowTextColor);
        return;
    }
    for (int row = 0; row < QuickSwitchList::kRowsPerPage; ++row) {
        add<NVMenuImportConfigurationCell>(row, list.at(row, list.page()))->onClick([this, row] {
            actions_.chooseRow(row);
        });
    }
    if (paged) {
        addPagingRow(list);
    }
}

void QuickSwitchPage::addPagingRow(const QuickSwitchList& list) {
    const Scale u = Scale::tutorial();
    addPicture(*this, u(kLowerDivider), kDividerPicture);
    addArrow(u(kBackArrow), PageTurn::Back, list);
    addLabel(*this, u(kPagingLabel), "翻页", u.font(kFontSize), Color::white(), TextAlignment::Center);
    addArrow(u(kForwardArrow), PageTurn::Forward, list);
}

void QuickSwitchPage::addArrow(Rect frame, PageTurn turn, const QuickSwitchList& list) {
    auto* arrow = add<Button>(frame);
    setPicture(*arrow, arrowPicture(turn, list.hasPage(list.page() + static_cast<int>(turn))));
    arrow->onClick([this, turn] { actions_.turnPage(turn); });
}

}  // namespace nv
