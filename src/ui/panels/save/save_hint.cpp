#include "ui/panels/save/save_hint.h"

namespace nv {
namespace {

struct Wording {
    const char* question;
    const char* cancel;
    const char* confirm;
};

constexpr Wording kUnsavedChanges{"当前配置未保存，是否要保存？", "不保存", "保存"};
constexpr Wording kNameExists{"已存在同名配置，是否要替换？", "取消", "替换并应用"};

}  // namespace

NVCFGSaveHint::NVCFGSaveHint(SaveHintMode mode) : SaveBox(Color::black(0.8)), mode_(mode) {
    const Scale u = Scale::editor();
    const Wording& wording = mode == SaveHintMode::UnsavedChanges ? kUnsavedChanges : kNameExists;
    addLabel(box(), u(105, 180, 750, 50), wording.question, u.font(42), Color::white(), TextAlignment::Center);
    cancelButton().setTitle(wording.cancel);
    confirmButton().setTitle(wording.confirm);
}

}  // namespace nv
