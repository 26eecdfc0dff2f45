#include "ui/panels/sync/sync_pane.h"

#include <algorithm>
#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/panels/sync/sync_cell.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/light_controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kSecondsPerTurn = 0.8;

}  // namespace

SyncPane::SyncPane(Rect frame, const Wording& wording, Actions actions) : View(frame), wording_(wording) {
    const Scale u = Scale::editor();
    const double width = u.toUnits(frame.width);
    const double height = u.toUnits(frame.height);

    icon_ = add<ImageView>(u(50, 50, 68, 68));
    addLabel(*this, u(128, 50, 200, 68), wording.caption, u.font(37), Color::black(), TextAlignment::Center);
    selectAllButton_ =
        addTextButton(*this, u(width - 230, 50, 200, 68), {}, u.font(37), colors::kLinkBlue, [this] { selectAll(); });
    selectAllButton_->setTitleColor(colors::kInactive, ButtonState::Disabled);

    createBox(u(30, 138, width - 60, height - 298));

    transferButton_ = addFilledButton(*this, u(width / 2 - 270, height - 130, 240, 76), wording.transfer, u.font(37),
                                      colors::kActionBlue, std::move(actions.transfer));
    deleteButton_ = addFilledButton(*this, u(width / 2 + 30, height - 130, 240, 76), "删除", u.font(37),
                                    colors::kWarning, std::move(actions.remove));
    reload(std::nullopt);
}

void SyncPane::createBox(Rect frame) {
    const Scale u = Scale::editor();
    View& box = *addBox(*this, frame, Color::white(), u(10));
    box.setBorder(kHairline, Color::grey(0.5));
    const Rect content = box.bounds().inset(u(20), u(20));
    noneHint_ = addParagraph(box, content, wording_.emptyHint, u.font(37), colors::kInactive);

    shade_ = addBox(box, box.bounds().inset(u(10), u(10)), colors::kFaintText.withAlpha(0.8), u(10));
    addPicture(*shade_, Rect::around(shade_->bounds().center(), u.size(100, 100)), "cloud_sync_loading")
        ->startRotating(kSecondsPerTurn);

    table_ = box.add<TableView>(content);
    table_->setShowsScrollIndicator(false);
    table_->setSource({
        .numberOfRows = [this] { return static_cast<int>(rows_.size()); },
        .heightForRow = [height = u(NVCFGCloudSysnCell::kHeight)](int) { return height; },
        .cellForRow = [this,
                       content](int row) { return std::make_shared<NVCFGCloudSysnCell>(rows_[row], content.width); },
    });
    table_->onSelect([this](int row) {
        tick(row, !rows_[row].isChecked);
        updateState();
    });
}

SyncRows SyncPane::tickedRows() const {
    SyncRows ticked;
    std::ranges::copy_if(rows_, std::back_inserter(ticked), &NVCFGCloudSync::isChecked);
    return ticked;
}

void SyncPane::reload(std::optional<SyncRows> rows) {
    noneHint_->setHidden(!rows || !rows->empty());
    rows_ = std::move(rows).value_or(SyncRows());
    table_->reloadData();
    updateState();
}

void SyncPane::setLoading(bool loading) {
    shade_->setHidden(!loading);
}

void SyncPane::setPermissions(Permissions permissions) {
    permissions_ = permissions;
    updateState();
}

bool SyncPane::isAllTicked() const {
    return !rows_.empty() && std::ranges::all_of(rows_, &NVCFGCloudSync::isChecked);
}

void SyncPane::tick(int row, bool checked) {
    rows_[row].isChecked = checked;
    static_cast<NVCFGCloudSysnCell*>(table_->cellForRow(row))->updateState(checked);
}

void SyncPane::selectAll() {
    const bool checked = !isAllTicked();
    for (int row = 0; row < std::ssize(rows_); ++row) {
        tick(row, checked);
    }
    updateState();
}

void SyncPane::updateState() {
    const bool any = std::ranges::any_of(rows_, &NVCFGCloudSync::isChecked);
    icon_->setImage(NVUtils::getImgaeFromBundle(any ? wording_.activeIcon : wording_.icon));
    transferButton_->setEnabled(any && permissions_.transfer);
    deleteButton_->setEnabled(any && permissions_.remove);
    selectAllButton_->setEnabled(!rows_.empty());
    selectAllButton_->setTitle(isAllTicked() ? "全不选" : "全选");
}

}  // namespace nv
