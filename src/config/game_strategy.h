#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_file.h"
#include "platform/core/json.h"

namespace nv {

struct NVEntityStrategyItem {
    std::string title;
    /// The picture's address.
    std::string image;
    /// The address that the detail button opens, and its caption. Without a caption there is no button.
    std::string btn_value;
    std::string btn_text;

    bool operator==(const NVEntityStrategyItem&) const = default;
};

/// The strategy service's answer for this game.
struct NVEntityStrategy {
    static NVEntityStrategy fromReply(const platform::Json& reply);

    /// The address that the more-strategies button opens, and its caption.
    std::string more_url;
    std::string more_text;
    /// The version of this set of strategies.
    std::int64_t date = 0;
    /// Above 0 when the panel should open by itself.
    int show_iOS = 0;
    std::string title;
    std::vector<NVEntityStrategyItem> list;

    bool isEmpty() const { return list.empty(); }
};

/// Holds this run's strategy and decides whether its panel opens by itself.
class GameStrategy {
public:
    explicit GameStrategy(SettingsFile& file) : file_(file) {}

    void saveGameStrategy(const platform::Json& reply);
    const std::optional<NVEntityStrategy>& gameStrategyInfos() const { return strategy_; }
    bool isCacheGameStrategy() const { return strategy_.has_value(); }
    bool isEmptyGameStrategy() const { return !strategy_ || strategy_->isEmpty(); }

    /// When the strategy is newer than the last one taken, stores its date and its wish to be shown, and answers true.
    bool checkStrategyUpdate();

    /// Whether the panel opens by itself.
    bool checkStrategyShow() const;

    std::int64_t getStrategyDate() const;
    int getStrategyShow() const;
    /// 0 keeps the panel shut until a newer strategy asks again.
    void saveStrategyShow(int show);

private:
    void saveStrategyDate(std::int64_t date, int show);

    SettingsFile& file_;
    std::optional<NVEntityStrategy> strategy_;
};

}  // namespace nv
