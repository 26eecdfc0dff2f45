#include "ui/panels/settings/function_settings_panel.h"

#include <array>
#include <vector>

#include "config/preferences.h"
#include "ui/forms/type_list.h"
#include "ui/panels/settings/common_page.h"
#include "ui/panels/settings/fly_mouse_page.h"
#include "ui/panels/settings/function_page.h"

namespace nv {
namespace {

constexpr double kPageWidth = 950;
constexpr EditorFrame::Pane kPagePane{EditorFrame::kListWidth, kPageWidth, colors::kDeepSurface.withAlpha(0.98)};
constexpr EditorFrame::Pane kDescriptionPane{EditorFrame::kListWidth + kPageWidth};

}  // namespace

NVCFGFloatingFunctionSetting::NVCFGFloatingFunctionSetting(const std::optional<NVCFGPropertyMouse>& key,
                                                           EdgeReset edgeMode)
    : EditorFrame("高级设置") {
    confirmButton().setTitle("确定");
    View& leftTypeBar = addPane(typePane());
    View& leftBar = addPane(kPagePane);

    const Size size = leftBar.frame().size();
    const KeyNaming naming = KeyNaming::current();
    const PlayerSettings& settings = preferences().settings();
    viewFlyMouseSetting_ = leftBar.add<FlyMousePage>(size, key.value_or(NVCFGPropertyMouse{}), naming, keyCapture());
    viewFunctionSetting_ = leftBar.add<FunctionPage>(size, naming, settings.enableTouchChangeConfiguration());
    viewCommonSetting_ = leftBar.add<CommonPage>(size, edgeMode, settings.enableDebugTouch());

    createViewsRight(addPane(kDescriptionPane));
    createTypeTableViews(leftTypeBar);
}

void NVCFGFloatingFunctionSetting::createViewsRight(View& rightBar) {
    addHeading(rightBar, {80, 80, 419, 41}, kHelpHeading);
    labelDesc_ = addDescription(rightBar, 208, {});
}

void NVCFGFloatingFunctionSetting::createTypeTableViews(View& leftTypeBar) {
    const std::vector<TypeRow> rows{{"飞鼠设置"}, {"功能设置"}, {"其它设置"}};
    const std::array<SettingsPage*, 3> pages{viewFlyMouseSetting_, viewFunctionSetting_, viewCommonSetting_};
    auto* list = leftTypeBar.add<TypeList>(leftTypeBar.bounds(), TypeList::Kind::Main, rows);
    list->onChoose([this, pages](int row) { onSelectTable(*pages.at(row)); });
    list->choose(0);
}

void NVCFGFloatingFunctionSetting::onSelectTable(SettingsPage& page) {
    page.showAlone();
    setDescription(*labelDesc_, page.description());
}

void NVCFGFloatingFunctionSetting::saveData() const {
    PlayerSettings& settings = preferences().settings();
    settings.setEnableTouchDebugPoints(viewCommonSetting_->showsTracks());
    settings.setEnableTouchChangeConfiguration(viewFunctionSetting_->oneKeyImport());
}

void NVCFGFloatingFunctionSetting::onCancel() {
    notify(&NVCFGFloatingFunctionSettingDelegate::onFunctionSettingClose);
}

void NVCFGFloatingFunctionSetting::onConfirm() {
    saveData();
    notify(&NVCFGFloatingFunctionSettingDelegate::onFunctionSettingFinish, viewFlyMouseSetting_->record(),
           viewCommonSetting_->edgeMode());
}

}  // namespace nv
