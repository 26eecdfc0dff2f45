#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "config/preferences.h"
#include "platform/core/user_defaults.h"
#include "support/stage.h"
#include "ui/editor/mapping_editor.h"

namespace nv::test {

inline const Picture kApply{"btn_setting_modify"};
inline const Picture kAbandon{"btn_setting_abandon"};
inline const Picture kFold{"btn_setting_close"};
inline const Picture kUnfold{"btn_setting_open"};

inline Picture gamepadIcon(const std::string& word) {
    return {"vantamap_gp_front_" + word};
}

inline Picture keyboardIcon(const std::string& word) {
    return {"vantamap_km_front_" + word};
}

/// The editor on a screen where a design unit is a point, for a player who is past the tutorial.
class EditorFixture : public testing::Test, public NVCFGFloatingSettingDelegate {
protected:
    static constexpr Point kTrash{515.5, 149};
    static constexpr Point kEmptySpot{100, 1000};

    EditorFixture() { platform::UserDefaults::setText("isFirstDown", "0"); }

    /// In place of an earlier editor.
    void open(ControllerKind kind, const NVCFGEntity& configuration = {}, const std::string& model = "") {
        preferences().setPeripheralType(kind);
        preferences().setLastDeviceName(model);
        dismiss(editor_);
        editor_ = stage_.add<NVCFGFloatingSetting>(&configuration);
        editor_->setDelegate(this);
    }

    NVCFGEntity apply() {
        stage_.tap(kApply);
        EXPECT_TRUE(applied_);
        return std::exchange(applied_, {}).value_or(NVCFGEntity{});
    }

    /// The visible icons in that state, back to front.
    std::vector<NVCFGFloatingItem*> icons(NVCFGFloatingItem::State state) {
        std::vector<NVCFGFloatingItem*> found = stage_.all<NVCFGFloatingItem>();
        std::erase_if(found, [state](const NVCFGFloatingItem* icon) { return icon->state != state; });
        return found;
    }
    std::vector<NVCFGFloatingItem*> placed() { return icons(NVCFGFloatingItem::State::Placed); }
    std::vector<NVCFGFloatingItem*> palette() { return icons(NVCFGFloatingItem::State::InPalette); }

    double sideAt(Point point) { return stage_.find(point)->frame().width; }

    /// Leaves the finger down, far enough from the icon for the drag to be under way.
    void pickUp(const Target& icon, Point to, int finger = 0) {
        const Point start = stage_.locate(icon);
        stage_.down(start, finger);
        stage_.move(start + Point{10, 0}, finger);
        stage_.move(to, finger);
    }

    void onSettionBtnApply(NVCFGEntity entity) override { applied_ = std::move(entity); }
    void onSettionBtnSaveAs(NVCFGEntity entity) override { saved_ = std::move(entity); }
    void onSettionBtnImport(NVCFGEntity entity) override { imported_ = std::move(entity); }
    void onSettionBtnCancel() override { dismiss(editor_); }

    Stage stage_{{1920, 1080}};
    Weak<NVCFGFloatingSetting> editor_;
    std::optional<NVCFGEntity> applied_;
    std::optional<NVCFGEntity> saved_;
    std::optional<NVCFGEntity> imported_;
};

inline NVCFGPropertyKey clickKey(int keyId, float x, float y) {
    return {.key_id = keyId, .x = x, .y = y, .type = KeyType::Click, .sub_type = click_sub_type::kNormal};
}

inline NVCFGPropertyMacro macroKey(int keyId, float x, float y, std::size_t actions = 1) {
    return {.key_id = keyId,
            .macro_keys = std::vector(actions, NVCFGSubPropertyMacro{.x = x, .y = y, .type = MacroActionType::Tap})};
}

}  // namespace nv::test
