#pragma once

#include <optional>

#include "config/records.h"
#include "ui/forms/editor_frame.h"

namespace nv {

class CommonPage;
class FlyMousePage;
class FunctionPage;
class SettingsPage;

/// The delegate removes the panel on each of these.
class NVCFGFloatingFunctionSettingDelegate : public virtual Tracked {
public:
    /// Nothing has been stored.
    virtual void onFunctionSettingClose() = 0;
    /// The player's two switches have been stored. These two belong to the configuration, and are the delegate's to
    /// keep.
    virtual void onFunctionSettingFinish(NVCFGPropertyMouse mouse, EdgeReset edgeMode) = 0;
};

/// The advanced function settings of a gamepad or a keyboard and mouse: a configuration's cursor and screen-edge reset,
/// and the player's track display and one-key import. Every edit stays in the pages' controls until it is confirmed.
class NVCFGFloatingFunctionSetting : public EditorFrame, public Delegating<NVCFGFloatingFunctionSettingDelegate> {
public:
    NVCFGFloatingFunctionSetting(const std::optional<NVCFGPropertyMouse>& key, EdgeReset edgeMode);

private:
    void createViewsRight(View& rightBar);
    void createTypeTableViews(View& leftTypeBar);
    void onSelectTable(SettingsPage& page);
    void saveData() const;

    void onCancel() override;
    void onConfirm() override;

    FlyMousePage* viewFlyMouseSetting_;
    FunctionPage* viewFunctionSetting_;
    CommonPage* viewCommonSetting_;
    Label* labelDesc_ = nullptr;
};

}  // namespace nv
