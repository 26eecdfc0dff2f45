#include "random_play/explorer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "platform/views/slider.h"
#include "platform/views/text_field.h"
#include "platform/views/window.h"
#include "platform/web/web_view.h"

namespace nv::random_play {
namespace {

using platform::View;
using platform::VisibleView;

/// How strongly the controls that have been chosen less often are favoured.
constexpr double kCuriosity = 3;
/// A web page takes real time to open, so the control that has opened one counts as chosen this many times more.
constexpr int kPriceOfPage = 1000;
/// The tutorial's last screen comes only on a first run that is not skipped.
constexpr std::string_view kSkipPicture = "novice_guidabce_skip_backImg";
constexpr int kPriceOfSkip = 8;

bool isPage(const View& view) {
    return dynamic_cast<const platform::WebView*>(&view) != nullptr;
}

bool isWorthTouching(const View& view) {
    if (dynamic_cast<const platform::Slider*>(&view) || dynamic_cast<const platform::TextField*>(&view) ||
        isPage(view)) {
        return true;
    }
    const platform::ViewContent content = view.content();
    return !content.texts.empty() || !content.pictures.empty();
}

/// A finger aimed at the view lands on it, on a part of it or on what it is a part of.
bool isUncovered(const VisibleView& visible) {
    platform::Window* window = platform::Window::at(visible.target());
    const View* hit = window ? window->hitTest(visible.target()) : nullptr;
    return hit && (hit == visible.view || hit->isDescendantOf(*visible.view) || visible.view->isDescendantOf(*hit));
}

/// What makes a control the same one on a later visit: its place in the hierarchy and its caption. Numbers and
/// typed text change, so they do not count.
std::string identityOf(const View& view) {
    std::string identity;
    for (const View* part = &view; part; part = part->superview()) {
        identity += classOf(*part) + '<';
    }
    if (dynamic_cast<const platform::TextField*>(&view)) {
        return identity;
    }
    const platform::ViewContent content = view.content();
    const auto& captions = content.texts.empty() || content.texts.front().empty() ? content.pictures : content.texts;
    std::string caption = captions.empty() ? "" : captions.front();
    std::erase_if(caption, [](unsigned char byte) { return std::isdigit(byte); });
    return identity + caption;
}

}  // namespace

const std::string& classOf(const View& view) {
    static std::unordered_map<std::type_index, std::string> names;
    std::string& name = names[typeid(view)];
    if (name.empty()) {
        name = view.className();
    }
    return name;
}

std::vector<VisibleView> Explorer::reachableControls() {
    std::vector<VisibleView> views = platform::visibleViews();
    std::erase_if(views,
                  [](const VisibleView& visible) { return !isUncovered(visible) || !isWorthTouching(*visible.view); });
    return views;
}

std::optional<VisibleView> Explorer::chooseAmong(const std::vector<VisibleView>& controls) {
    struct Candidate {
        VisibleView control;
        int* timesChosen;
        double weight;
    };
    const bool showsPage =
        std::ranges::any_of(controls, [](const VisibleView& control) { return isPage(*control.view); });
    if (!std::exchange(showedPage_, showsPage) && showsPage && lastChosen_) {
        *lastChosen_ += kPriceOfPage;
    }
    std::vector<Candidate> candidates;
    for (const VisibleView& control : controls) {
        const std::string identity = identityOf(*control.view);
        int& times =
            timesChosen_.try_emplace(identity, identity.ends_with(kSkipPicture) ? kPriceOfSkip : 0).first->second;
        candidates.push_back({control, &times, std::pow(1 + times, -kCuriosity)});
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const Candidate& chosen = dice_.pickByWeight(candidates);
    lastChosen_ = chosen.timesChosen;
    ++*lastChosen_;
    return chosen.control;
}

}  // namespace nv::random_play
