#include "ui/menu/strategy_panel.h"

#include "config/preferences.h"
#include "platform/http/web_image_view.h"

namespace nv {
namespace {

constexpr Color kCardColor = Color::rgb(206, 206, 206);
constexpr Color kCardBorderColor = Color::grey(0.7);
constexpr Color kContentColor = Color::rgb(242, 242, 242);
constexpr Color kOrange = Color::rgb(240, 148, 65);
constexpr Color kRowTextColor = Color::grey(0.3);

// In menu units.
constexpr Size kCardSize{550, 305};
constexpr Rect kClose{29, 11, 24, 24};
constexpr Rect kHeaderDivider{81, 11, 1, 24};
constexpr Rect kTitle{137.5, 0, 275, 46};
constexpr Rect kMore{460, 10.5, 80, 25};
constexpr Rect kContent{0, 46, 550, 259};
constexpr Rect kItemList{0, 46, 82, 257};
constexpr Rect kPicture{82, 46, 466, 258};
constexpr Rect kDetail{265, 263, 100, 32};
constexpr Rect kShowOption{460, 271, 80, 24};
constexpr Rect kRow{0, 0, kItemList.width, 50};
constexpr double kRowInset = 8;

// In points.
constexpr double kCornerRadius = 2;
constexpr double kLineWidth = 1;
/// Moves the list, and what lies beside it, off the card's border.
constexpr Point kContentShift{1, 0};

/// The stored wish to open by itself, when the player may turn it down.
constexpr int kShowUntilDeclined = 1;

class NVStragetyItemCell : public TableCell {
public:
    NVStragetyItemCell(std::string title, bool selected) {
        const Scale u = Scale::menu();
        lblTitle_ = addLabel(*this, u(kRow.inset(kRowInset, 0)), std::move(title), u.font(13), kRowTextColor,
                             TextAlignment::Center);
        addBox(*this, {0, u(kRow.height) - kLineWidth, u(kRow.width), kLineWidth}, kCardColor);
        updateState(selected);
    }

    void updateState(bool selected) {
        lblTitle_->setTextColor(selected ? kOrange : kRowTextColor);
        setBackgroundColor(selected ? Color::white() : kContentColor);
    }

private:
    Label* lblTitle_;
};

struct ButtonLook {
    double fontSize;
    Color title;
    Color pressedTitle;
    Color background;
};

constexpr ButtonLook kMoreLook{12, kOrange, kOrange.withAlpha(0.8), Color::clear()};
constexpr ButtonLook kDetailLook{14, Color::grey(0.1), Color::grey(0.3), kOrange};
constexpr ButtonLook kShowOptionLook{12, Color::grey(0.7), Color::grey(0.6, 0.8), Color::rgb(72, 72, 72, 0.8)};

Button* addButton(View& card, Rect frame, std::string title, const ButtonLook& look, Action action) {
    Button* button = addTextButton(card, frame, std::move(title), Scale::menu().boldFont(look.fontSize), look.title,
                                   std::move(action));
    button->setTitleColor(look.pressedTitle, ButtonState::Highlighted);
    button->setBackgroundColor(look.background);
    button->setCornerRadius(kCornerRadius);
    return button;
}

}  // namespace

NVFloatingGameStrategy::NVFloatingGameStrategy() : CardPanel(&Scale::menu, kCardSize) {
    const Scale u = Scale::menu();
    card().setBackgroundColor(kCardColor);
    card().setClipsToBounds(true);
    card().setCornerRadius(kCornerRadius);
    card().setBorder(u(1), kCardBorderColor);

    createHeader();
    addBox(card(), u(kContent), kContentColor);
    createItemList();
    imgAd_ = card().add<platform::WebImageView>(u(kPicture).translated(kContentShift));
    createDetailButton();
}

void NVFloatingGameStrategy::show(StrategyOpening opening) {
    dataStrategy_ = preferences().strategy().gameStrategyInfos().value_or(NVEntityStrategy{});
    lblTitle_->setText(dataStrategy_.title);
    btnMore_->setTitle(dataStrategy_.more_text);
    leftItemView_->reloadData();
    if (opening == StrategyOpening::Automatic && preferences().strategy().getStrategyShow() == kShowUntilDeclined) {
        createShowOption();
    }
    if (!dataStrategy_.isEmpty()) {
        chooseItem(0);
    }
}

void NVFloatingGameStrategy::createHeader() {
    const Scale u = Scale::menu();
    addPictureButton(card(), u(kClose), "nv_close", [this] { notify(&NVStrategyDelegate::onStrategyClose); });
    addBox(card(), u(kHeaderDivider), Color::grey(0.6));
    lblTitle_ = card().add<Label>(u(kTitle), "荒野行动手柄攻略（测试）", u.boldFont(16), Color::grey(0.2));
    lblTitle_->setAlignment(TextAlignment::Center);
    btnMore_ = addButton(card(), u(kMore), "更多攻略", kMoreLook, [this] {
        notify(&NVStrategyDelegate::onStrategyClose);
        notify(&NVStrategyDelegate::onStrategyMore, dataStrategy_.more_url);
    });
    btnMore_->setBorder(kLineWidth, kOrange);
}

void NVFloatingGameStrategy::createItemList() {
    const Scale u = Scale::menu();
    leftItemView_ = card().add<TableView>(u(kItemList).translated(kContentShift));
    leftItemView_->setShowsScrollIndicator(false);
    leftItemView_->setSource({
        .numberOfRows = [this] { return static_cast<int>(dataStrategy_.list.size()); },
        .heightForRow = [u](int) { return u(kRow.height); },
        .cellForRow =
            [this](int row) {
                return std::make_shared<NVStragetyItemCell>(dataStrategy_.list[row].title, row == chosenRow_);
            },
    });
    leftItemView_->onSelect([this](int row) { chooseItem(row); });
}

void NVFloatingGameStrategy::createDetailButton() {
    btnDetail_ = addButton(card(), Scale::menu()(kDetail).translated(kContentShift), "查看详情", kDetailLook, [this] {
        notify(&NVStrategyDelegate::onStrategyClose);
        notify(&NVStrategyDelegate::onStrategyBtn, dataStrategy_.list[chosenRow_].btn_value);
    });
    btnDetail_->setHidden(true);
}

void NVFloatingGameStrategy::createShowOption() {
    addButton(card(), Scale::menu()(kShowOption), "不再提示", kShowOptionLook, [this] {
        preferences().strategy().saveStrategyShow(0);
        notify(&NVStrategyDelegate::onStrategyClose);
    });
}

void NVFloatingGameStrategy::chooseItem(int row) {
    const auto cell = [this](int index) { return static_cast<NVStragetyItemCell*>(leftItemView_->cellForRow(index)); };
    cell(chosenRow_)->updateState(false);
    chosenRow_ = row;
    cell(chosenRow_)->updateState(true);

    const NVEntityStrategyItem& item = dataStrategy_.list[row];
    imgAd_->setImageUrl(item.image);
    btnDetail_->setTitle(item.btn_text);
    btnDetail_->setHidden(item.btn_text.empty());
}

}  // namespace nv
