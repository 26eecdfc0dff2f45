#include "ui/panels/import/import_panel.h"

#include <cmath>

#include "config/legacy_config.h"
#include "config/preferences.h"
#include "ui/widgets/file_messages.h"

namespace nv {
namespace {

constexpr EditorFrame::Pane kConfigurationPane{EditorFrame::kListWidth, 782, Color::black(0.95)};
constexpr EditorFrame::Pane kDescriptionPane{1173};
constexpr double kMargin = 80;
constexpr double kDescriptionHeight = 500;
/// A title ends before the rename button.
constexpr double kTitleWidth = 562;
constexpr Color kTextColor = Color::rgb(208, 208, 213);

}  // namespace

NVCFGImport::NVCFGImport() : EditorFrame("导入设置") {
    confirmButton().setTitle("确定");
    confirmButton().setSelected(false);
    createTypeTableViews();
    createViewDescription();
    updateNVCList();
}

void NVCFGImport::createTypeTableViews() {
    const Scale u = Scale::editor();
    View& categories = addPane(typePane());
    const double height = u.toUnits(categories.frame().height);
    leftTypeTable_ = categories.add<TypeList>(u(0, 0, kListWidth, 472), TypeList::Kind::Main,
                                              std::vector<TypeRow>{{"我的配置"}, {"推荐配置"}});
    leftTypeTable_->setScrollEnabled(false);
    leftTypeTable_->onChoose([this](int row) { showCategory(row, 0); });

    auto* yunSyncBtn = categories.add<Button>(u(0, height - 164, kListWidth, 68));
    yunSyncBtn->onClick([this] { cloud_.onYunSyncClick(); });
    addPicture(*yunSyncBtn, u(83, 0, 68, 68), "vantamap_icon_cloud");
    addLabel(*yunSyncBtn, u(168, 15, 300, 37), "云端同步", u.font(37), colors::kAccent);

    View& configurations = addPane(kConfigurationPane);
    leftSubTypeTable_ = configurations.add<TypeList>(configurations.bounds(), TypeList::Kind::Secondary);
    leftSubTypeTable_->onChoose([this](int row) {
        subType_ = row;
        updateUI();
    });
    viewNoNVC_ = addParagraph(configurations, u(kMargin, height - 600, 622, 300), "亲，暂无配置 ：）", u.font(42),
                              kTextColor, TextAlignment::Center);
}

void NVCFGImport::createViewDescription() {
    const Scale u = Scale::editor();
    View& pane = addPane(kDescriptionPane);
    addLabel(pane, u(kMargin, 68, 300, 42), "配置介绍", u.font(42), Color::white());
    viewCommonDesc_ =
        addLabel(pane, u(kMargin, 152, u.toUnits(pane.frame().width) - 2 * kMargin, 0), {}, u.font(31), kTextColor);
}

void NVCFGImport::updateNVCList() {
    // The row that is being renamed may not be there any more.
    onSaveAsClose();
    const NVCFGEntityList* recommended = preferences().store().cacheCloudCFG();
    localList_ = preferences().library().savedConfigurations();
    cloudList_ = recommended ? recommended->listFor(preferences().peripheralType()) : std::vector<NVCFGEntity>();
    leftTypeTable_->choose(localList_.empty() && !cloudList_.empty() ? kRecommended : kOwn);
}

const NVCFGEntity* NVCFGImport::chosen() const {
    return subType_ < std::ssize(currentList()) ? &currentList()[subType_] : nullptr;
}

void NVCFGImport::showCategory(int category, int row) {
    mainType_ = category;
    std::vector<TypeRow> rows;
    for (const NVCFGEntity& entity : currentList()) {
        rows.push_back({entity.title});
    }
    leftSubTypeTable_->setRows(std::move(rows));
    for (int each = 0; each < leftSubTypeTable_->numberOfRows(); ++each) {
        cellAt(each).updateWidth(std::floor(Scale::editor()(kTitleWidth)));
        cellAt(each).updateBtn().onClick([this] { onBtnSaveAs(); });
    }
    leftSubTypeTable_->choose(row);
}

NVCFGFloatingKeyPropertyTypeCell& NVCFGImport::cellAt(int row) const {
    return *static_cast<NVCFGFloatingKeyPropertyTypeCell*>(leftSubTypeTable_->cellForRow(row));
}

void NVCFGImport::updateUI() {
    const NVCFGEntity* entity = chosen();
    viewNoNVC_->setHidden(entity != nullptr);
    confirmButton().setEnabled(entity != nullptr);
    NVUtils::setTopAlignmentWithText(*viewCommonDesc_, entity && !entity->desc.empty() ? entity->desc : "暂无配置介绍",
                                     Scale::editor()(kDescriptionHeight));

    const bool renamable = entity && mainType_ == kOwn && !entity->old;
    for (int row = 0; row < leftSubTypeTable_->numberOfRows(); ++row) {
        cellAt(row).updateBtn().setHidden(!renamable || row != subType_);
    }
}

void NVCFGImport::onConfirm() {
    const NVCFGEntity& entity = *chosen();
    if (const auto content = entity.old ? oldCFG2NewNVC(entity.title) : entity) {
        notify(&NVCFGImportDelegate::onImportFinish, *content);
    } else {
        showToast(checkIsOldCFG(entity) ? kFileDamaged : kFileMissing);
    }
}

void NVCFGImport::onBtnSaveAs() {
    renamedRow_ = subType_;
    dismiss(winSaveAs_);
    winSaveAs_ = present<NVCFGSaveAs>(*this, this);
    winSaveAs_->setTopBarBtnComfirmTitle("保存");
    winSaveAs_->setInputName(chosen()->title);
}

void NVCFGImport::onSaveAsFinish(const std::string& name) {
    ConfigLibrary& library = preferences().library();
    if (library.checkNVCExist(name)) {
        winSaveAs_->promptShow();
        return;
    }
    if (!library.renameSaved(renamedRow_, name)) {
        showToast(kNotSaved);
    }
    onSaveAsClose();
    localList_ = library.savedConfigurations();
    leftTypeTable_->mark(kOwn);
    showCategory(kOwn, renamedRow_);
}

}  // namespace nv
