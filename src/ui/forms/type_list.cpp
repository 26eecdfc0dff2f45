#include "ui/forms/type_list.h"

#include <algorithm>
#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kRowHeight = 111;

}  // namespace

TypeList::TypeList(Rect frame, Kind kind, std::vector<TypeRow> rows) : TableView(frame), kind_(kind) {
    setShowsScrollIndicator(false);
    setSource({
        .numberOfRows = [this] { return static_cast<int>(rows_.size()); },
        .heightForRow = [this,
                         height = Scale::editor()(kRowHeight)](int row) { return rows_[row].hidden ? 0 : height; },
        .cellForRow = [this](int row) { return makeCell(row); },
    });
    onSelect([this](int row) { choose(row); });
    setRows(std::move(rows));
}

void TypeList::setRows(std::vector<TypeRow> rows) {
    rows_ = std::move(rows);
    marked_.reset();
    reloadData();
}

void TypeList::mark(int row) {
    marked_ = row;
    for (int each = 0; each < numberOfRows(); ++each) {
        static_cast<NVCFGFloatingKeyPropertyTypeCell*>(cellForRow(each))->updateState(each == row);
    }
    scrollToRow(row);
}

void TypeList::choose(int row) {
    mark(row);
    if (onChoose_) {
        onChoose_(row);
    }
}

std::shared_ptr<TableCell> TypeList::makeCell(int row) const {
    const TypeRow& content = rows_[row];
    auto cell = std::make_shared<NVCFGFloatingKeyPropertyTypeCell>(kind_, content.title);
    cell->updateState(row == marked_);
    cell->setHidden(content.hidden);
    if (content.onBlockedTap) {
        addCover(*cell, {0, 0, frame().width, Scale::editor()(kRowHeight)}, content.onBlockedTap);
    }
    return cell;
}

TypeLists::TypeLists(View& typePane, View& subTypePane, std::vector<Group> groups, std::function<void(Choice)> onChoose)
    : groups_(std::move(groups)), onChoose_(std::move(onChoose)) {
    std::vector<TypeRow> rows;
    for (const Group& group : groups_) {
        rows.push_back(group.row);
    }
    leftTypeTable_ = typePane.add<TypeList>(typePane.bounds(), TypeList::Kind::Main, std::move(rows));
    leftTypeTable_->onChoose([this](int row) { chooseMainType(row); });

    leftSubTypeTable_ = subTypePane.add<TypeList>(subTypePane.bounds(), TypeList::Kind::Secondary);
    leftSubTypeTable_->onChoose([this](int row) { choose({choice_->mainType, row}); });
}

void TypeLists::choose(Choice choice) {
    if (!choice_ || choice_->mainType != choice.mainType) {
        leftSubTypeTable_->setRows(groups_[choice.mainType].subTypes);
    }
    choice_ = choice;
    leftTypeTable_->mark(choice.mainType);
    leftSubTypeTable_->mark(choice.subType);
    onChoose_(choice);
}

void TypeLists::chooseMainType(int mainType) {
    const std::vector<TypeRow>& subTypes = groups_[mainType].subTypes;
    const auto firstShown = std::ranges::find(subTypes, false, &TypeRow::hidden);
    choose({mainType, static_cast<int>(firstShown - subTypes.begin())});
}

}  // namespace nv
