#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/forms/editor_frame.h"
#include "ui/forms/key_naming.h"
#include "ui/widgets/key_icon.h"

namespace nv {

/// Base of the editors of one placed icon.
class IconEditor : public EditorFrame {
protected:
    /// The icon must be owned by a shared_ptr, as every subview is; the editor keeps it alive. The title is the key's
    /// name and the suffix.
    IconEditor(NVCFGFloatingItem& key, const KeyNaming& naming, std::string_view titleSuffix)
        : EditorFrame(naming.displayName(key.key_id).append(titleSuffix)),
          selfKey_(std::static_pointer_cast<NVCFGFloatingItem>(key.shared_from_this())),
          naming_(naming) {}

    NVCFGFloatingItem& selfKey() const { return *selfKey_; }
    const KeyNaming& naming() const { return naming_; }

    /// The first step of saving: makes the record if there is none, and gives it the icon's key and position.
    template <typename Record>
    Record& placeRecord(std::optional<Record>& record) const {
        if (!record) {
            record.emplace();
        }
        const Point position = normalizedPosition(selfKey_->center());
        record->key_id = selfKey_->key_id;
        record->x = static_cast<float>(position.x);
        record->y = static_cast<float>(position.y);
        return *record;
    }

private:
    std::shared_ptr<NVCFGFloatingItem> selfKey_;
    KeyNaming naming_;
};

}  // namespace nv
