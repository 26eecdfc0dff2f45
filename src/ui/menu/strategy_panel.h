#pragma once

#include <string>

#include "config/game_strategy.h"
#include "ui/menu/card_panel.h"

namespace nv {

namespace platform {
class WebImageView;
}

/// Every button sends onStrategyClose; the two links then send their address.
class NVStrategyDelegate : public virtual Tracked {
public:
    virtual void onStrategyMore(const std::string& url) = 0;
    virtual void onStrategyBtn(const std::string& url) = 0;
    virtual void onStrategyClose() = 0;
};

enum class StrategyOpening { Automatic, FromMenu };

/// The stored strategies for this game: their titles down the left side, and the chosen one's picture and link.
class NVFloatingGameStrategy : public CardPanel, public Delegating<NVStrategyDelegate> {
public:
    NVFloatingGameStrategy();

    /// Fills the panel from the stored record. One that opened by itself may offer not to do so again.
    void show(StrategyOpening opening);

private:
    void createHeader();
    void createItemList();
    void createDetailButton();
    void createShowOption();
    void chooseItem(int row);

    /// A copy, since a later reply replaces the stored record.
    NVEntityStrategy dataStrategy_;
    int chosenRow_ = 0;

    Label* lblTitle_ = nullptr;
    Button* btnMore_ = nullptr;
    TableView* leftItemView_ = nullptr;
    platform::WebImageView* imgAd_ = nullptr;
    Button* btnDetail_ = nullptr;
};

}  // namespace nv
