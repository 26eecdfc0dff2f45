#include "hub/hosting/game_news.h"

#include "host/deployment.h"
#include "ui/widgets/game_notice_dialog.h"

namespace nv {

GameNews::GameNews(PanelHost& panels, MessageHost& messages, StrategyHost& strategy)
    : panels_(panels), messages_(messages), strategy_(strategy) {
    services_.setDelegate(this);
    services_.loadNetworkData();
}

void GameNews::showGameForbiddenDialog(const std::string& title, const std::string& content) {
    panels_.open<NVGameForbiddenDialog>(Panel::GameNotice).show(title, content);
}

void GameNews::showUpgradeDialog() {
    messages_.showDialogTitle("游戏更新",
                              "检测到游戏有新版本，请勿在游戏内或App Store直接升级。"
                              "请在Norvik游戏厅里更新游戏。游戏厅下载地址：" +
                                  deployment().downloadPage + "\n",
                              "确定");
}

void GameNews::onStrategyDue() {
    strategy_.showStrategy(StrategyOpening::Automatic);
}

}  // namespace nv
