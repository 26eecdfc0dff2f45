#include "random_play/referee.h"

#include <fmt/format.h>

#include <QTouchEvent>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/failure.h"
#include "config/config_json.h"
#include "config/preferences.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"
#include "random_play/explorer.h"
#include "ui/menu/floating_menu.h"
#include "ui/widgets/add_key_prompt.h"
#include "ui/widgets/key_icon_overlay.h"

namespace nv::random_play {

using sandbox::failed;

namespace {

/// Whether the overlay would take a finger at the point, although it shows no panel and the logo is elsewhere.
bool isTakenByNothing(Point point) {
    const platform::Window* window = platform::Window::at(point);
    return window && window->level() != platform::Window::kNormalLevel &&
           std::ranges::none_of(platform::visibleViews(), [&](const platform::VisibleView& visible) {
               return dynamic_cast<const OverlayPanel*>(visible.view)
                          ? typeid(*visible.view) != typeid(NVFloatingKeyMapping)
                          : visible.frame.contains(point) && dynamic_cast<const Button*>(visible.view);
           });
}

}  // namespace

void Game::touchEvent(QTouchEvent* event) {
    if (event->type() == QEvent::TouchCancel) {
        down_.clear();
        return;
    }
    for (const QEventPoint& point : event->points()) {
        const bool begins = point.state() == QEventPoint::Pressed;
        const Touch touch{event->device(), point.id()};
        if (down_.insert(touch).second != begins && complaint_.empty()) {
            complaint_ = fmt::format("touch {} {}", point.id(), begins ? "begins twice" : "goes on without being down");
            // Also once a thread of the game's has called exit(), when nothing asks for it any more.
            fmt::print(stderr, "{}{}\n", Game::kComplaint, complaint_);
        }
        if (point.state() == QEventPoint::Released) {
            down_.erase(touch);
        }
    }
}

void Referee::check() {
    if (!game_.complaint().empty()) {
        throw failed(game_.complaint());
    }
    checkLog();
    checkViews();
    checkLocalFile();
}

void Referee::checkAtRest() const {
    if (!game_.touchesDown().empty()) {
        throw failed(
            fmt::format("all input is released, but touch {} has not ended", game_.touchesDown().begin()->second));
    }
    if (isTakenByNothing(platform::Screen::bounds().center())) {
        throw failed("no panel is shown, but fingers do not reach the game");
    }
}

void Referee::checkLog() {
    log_.clear();
    for (std::string line; std::getline(log_, line);) {
        if (line.find("unexpected exception") != std::string::npos ||
            line.find("missing picture") != std::string::npos) {
            throw failed("the log says " + line);
        }
    }
}

void Referee::checkViews() {
    bool waitsForKey = false;
    for (const platform::VisibleView& visible : platform::visibleViews()) {
        classesSeen_.insert(classOf(*visible.view));
        waitsForKey |=
            typeid(*visible.view) == typeid(NVFloatingMenu) || typeid(*visible.view) == typeid(NVCFGDialogAddKey);
    }
    if (preferences().keyEvents().enablePostKeyEvent() && !waitsForKey) {
        throw failed("key capture is on, but neither the menu nor a prompt is shown");
    }
}

void Referee::checkLocalFile() {
    const platform::Path file = NVCFGIOCenter::pathOf(ConfigFile::Local);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (std::exchange(localFileTime_, time) == time) {
        return;
    }
    const platform::Json root = platform::parseJson(platform::readFile(file).value_or("")).value_or(platform::Json());
    if (std::ranges::none_of(kListMembers,
                             [&](const auto& list) { return platform::member(root, list.second).is_array(); })) {
        throw failed("local.nvc does not parse");
    }
}

}  // namespace nv::random_play
