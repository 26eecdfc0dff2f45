#include "ui/menu/first_run_hints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "net/stats/usage_reports.h"
#include "platform/core/text.h"
#include "platform/core/user_defaults.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/notched_screen.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

using platform::UserDefaults;

/// Absent or true while the hints are pending.
constexpr std::string_view kPendingKey = "isUpdateDown";

constexpr std::string_view kAcknowledgement = "    |    知道了";

/// In editor units.
constexpr double kFontSize = 36;

/// In tutorial units: the bubble on the screen, and the text in the bubble.
struct Placement {
    Rect bubble;
    Rect text;
};

struct Bubble {
    std::string_view text;
    Placement standard;
    /// There the menu's panel reaches further into the bubble's place.
    Placement notched;
};

constexpr std::array kBubbles{
    Bubble{.text = "游戏中按手柄SELECT或键鼠F2可以呼出/关闭悬浮菜单",
           .standard = {{200, 80, 900, 90}, {90, 20, 840, 50}},
           .notched = {{200, 80, 940, 90}, {90, 20, 880, 50}}},
    Bubble{.text = "看游戏攻略，从新手变大神",
           .standard = {{205, 170, 600, 90}, {85, 20, 450, 50}},
           .notched = {{245, 200, 630, 90}, {85, 20, 480, 50}}},
};

bool isFirstDownload() {
    return !UserDefaults::contains(kPendingKey) || UserDefaults::boolean(kPendingKey);
}

}  // namespace

FirstRunHints::FirstRunHints() : bubble_(isFirstDownload() ? 0 : kBubbles.size()), label_(add<Label>()) {
    if (arePending()) {
        postGuideEvent("newguidetotal");
        setPicture(*this, "notice_guid_btn_first");
    }
    label_->setTextColor(Color::white());
    onClick([this] { dismissBubble(); });
    followScreen();
}

bool FirstRunHints::arePending() const {
    return bubble_ < kBubbles.size();
}

void FirstRunHints::followScreen() {
    // The bubbles are laid out beside the menu on a landscape window, and would run off a narrower one.
    setHidden(!arePending() || isPortrait());
    if (isHidden()) {
        return;
    }
    const Scale u = Scale::tutorial();
    const Bubble& bubble = kBubbles[bubble_];
    const Placement& placement = isNotchedScreen() ? bubble.notched : bubble.standard;
    setFrame(u(placement.bubble));

    label_->setFont(Scale::editor().font(kFontSize));
    label_->setText(std::string(bubble.text).append(kAcknowledgement));
    label_->setTextColor(colors::kAccent,
                         {platform::utf16Length(bubble.text), platform::utf16Length(kAcknowledgement)});
    // On a wide screen the font grows against the frames.
    Rect text = u(placement.text);
    text.width = std::max(text.width, std::ceil(platform::measureText(label_->text(), label_->font()).width));
    label_->setFrame(text);
}

void FirstRunHints::dismissBubble() {
    ++bubble_;
    if (!arePending()) {
        UserDefaults::setText(kPendingKey, "0");
    }
    followScreen();
}

}  // namespace nv
