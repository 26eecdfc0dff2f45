#include "platform/views/inspection.h"

#include <algorithm>

#include "platform/views/screen.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

bool canBeSeen(const View& view) {
    return !view.isHidden() && view.alpha() >= View::kLeastVisibleAlpha;
}

void collectSubviews(const View& parent, Rect clip, std::vector<VisibleView>& found) {
    for (const std::shared_ptr<View>& view : parent.subviews()) {
        if (!canBeSeen(*view)) {
            continue;
        }
        const Rect frame = view->frameInWindow();
        const Rect visibleFrame = frame.intersection(clip);
        if (!visibleFrame.isEmpty()) {
            found.push_back({view.get(), frame, visibleFrame});
        }
        collectSubviews(*view, view->clipsToBounds() ? visibleFrame : clip, found);
    }
}

std::optional<VisibleView> findTopmost(std::vector<std::string> ViewContent::*names, std::string_view name) {
    std::vector<VisibleView> views = visibleViews();
    std::ranges::reverse(views);
    for (const VisibleView& visible : views) {
        const ViewContent content = visible.view->content();
        if (std::ranges::count(content.*names, name) > 0) {
            return visible;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<VisibleView> visibleViews() {
    std::vector<VisibleView> found;
    for (const Window* window : Window::all()) {
        if (canBeSeen(*window)) {
            collectSubviews(*window, Screen::bounds(), found);
        }
    }
    return found;
}

std::optional<VisibleView> findVisibleText(std::string_view text) {
    return findTopmost(&ViewContent::texts, text);
}

std::optional<VisibleView> findVisiblePicture(std::string_view name) {
    return findTopmost(&ViewContent::pictures, name);
}

}  // namespace nv::platform
