#include "config/game_strategy.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace nv {
namespace {

using platform::Json;
using platform::member;

constexpr std::string_view kDateKey = "kStrategyDate";
constexpr std::string_view kShowKey = "kStrategyShow";

std::string textMember(const Json& object, std::string_view name) {
    return platform::textOf(member(object, name)).value_or("");
}

/// Dates can be in milliseconds, which an int does not hold.
std::int64_t dateValue(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

NVEntityStrategyItem itemOf(const Json& element) {
    const Json& button = member(element, "btn");
    return {.title = textMember(element, "title"),
            .image = textMember(element, "image"),
            .btn_value = textMember(button, "value"),
            .btn_text = textMember(button, "text")};
}

}  // namespace

NVEntityStrategy NVEntityStrategy::fromReply(const Json& reply) {
    const Json& data = member(reply, "data");
    const Json& more = member(data, "more");
    NVEntityStrategy strategy{.more_url = textMember(more, "url"),
                              .more_text = textMember(more, "text"),
                              .date = dateValue(textMember(data, "date")),
                              .show_iOS = platform::intOf(member(data, "show_iOS")).value_or(0),
                              .title = textMember(data, "title")};
    if (const Json& category = member(data, "category"); category.is_array()) {
        for (const Json& element : category) {
            if (element.is_object()) {
                strategy.list.push_back(itemOf(element));
            }
        }
    }
    return strategy;
}

void GameStrategy::saveGameStrategy(const Json& reply) {
    strategy_ = NVEntityStrategy::fromReply(reply);
}

bool GameStrategy::checkStrategyUpdate() {
    if (isEmptyGameStrategy() || getStrategyDate() >= strategy_->date) {
        return false;
    }
    saveStrategyDate(strategy_->date, strategy_->show_iOS);
    return true;
}

bool GameStrategy::checkStrategyShow() const {
    return !isEmptyGameStrategy() && getStrategyShow() > 0;
}

std::int64_t GameStrategy::getStrategyDate() const {
    return dateValue(file_.text(kDateKey).value_or(""));
}

int GameStrategy::getStrategyShow() const {
    return file_.integer(kShowKey);
}

void GameStrategy::saveStrategyShow(int show) {
    file_.set(kShowKey, std::to_string(show));
}

void GameStrategy::saveStrategyDate(std::int64_t date, int show) {
    file_.update({{kDateKey, std::to_string(date)}, {kShowKey, std::to_string(show)}});
}

}  // namespace nv
