#pragma once

#include <utility>
#include <vector>

#include "ui/widgets/panel.h"

namespace nv {

/// The panels that are open over the editor, at most one of each class.
///
///     panels_.open<NVCFGSaveHint>(this, mode);
///     panels_.close<NVCFGSaveHint>();
class ChildPanels {
public:
    explicit ChildPanels(View& editor) : editor_(editor) {}

    /// Fades the panel in, in front of everything. The arguments go to its constructor.
    template <typename Panel, typename Delegate, typename... Arguments>
    Panel& open(Delegate* delegate, Arguments&&... arguments) {
        close<Panel>();
        Panel* panel = present<Panel>(editor_, delegate, std::forward<Arguments>(arguments)...);
        open_.push_back(panel);
        return *panel;
    }

    /// Null when it is not open.
    template <typename Panel>
    Panel* find() const {
        for (View* view : open_) {
            if (auto* panel = dynamic_cast<Panel*>(view)) {
                return panel;
            }
        }
        return nullptr;
    }

    /// Does nothing when it is not open.
    template <typename Panel>
    void close() {
        if (View* panel = find<Panel>()) {
            std::erase(open_, panel);
            panel->removeFromSuperview();
        }
    }

    bool isAnyOpen() const { return !open_.empty(); }

private:
    View& editor_;
    std::vector<View*> open_;
};

}  // namespace nv
