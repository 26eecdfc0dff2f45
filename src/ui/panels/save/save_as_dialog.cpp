#include "ui/panels/save/save_as_dialog.h"

#include "platform/core/text.h"
#include "ui/forms/form_controls.h"
#include "ui/widgets/colors.h"

namespace nv {
namespace {

constexpr std::size_t kLongestName = 12;
constexpr double kPromptSeconds = 3;
/// In points on every screen.
constexpr Font kNameFont{17, false};

}  // namespace

NVCFGSaveAs::NVCFGSaveAs() : SaveBox(Color::black(0.6)) {
    const Scale u = Scale::editor();
    cancelButton().setTitle("取消");
    confirmButton().setTitle("保存并应用");

    inputText_ = box().add<TextField>(u(105, 140, 660, 90));
    inputText_->setFont(kNameFont);
    inputText_->setTextColor(Color::white());
    inputText_->setPlaceholder("请输入名称", Color::grey(0.5));
    inputText_->setFilter(
        [](const TextField::Edit& edit) { return platform::utf16Length(edit.result) <= kLongestName; });
    inputText_->onReturn([this] { inputText_->resignFocus(); });
    addPictureButton(box(), u(770, 139, 90, 90), "floatingsetting_icon_clear", [this] { setInputName({}); });
    addBox(box(), {u(109), u(240), u(742), kHairline}, colors::kAccent);

    promptLabel_ =
        addLabel(box(), u(105, 260, 660, 30), "已存在同名配置，请更换名称再试", u.font(37), Color::rgb(255, 136, 9));
    promptHidden();
}

void NVCFGSaveAs::promptShow() {
    promptLabel_->setHidden(false);
    platform::after(kPromptSeconds, guard([this] { promptHidden(); }));
}

}  // namespace nv
