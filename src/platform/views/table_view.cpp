#include "platform/views/table_view.h"

#include <algorithm>

#include "platform/views/callback.h"

namespace nv::platform {
namespace {

constexpr double kDefaultRowHeight = 44;

}  // namespace

TableView::TableView(Rect frame) : ScrollView(frame) {}

void TableView::setSource(Source source) {
    source_ = std::move(source);
    reloadData();
}

void TableView::onSelect(std::function<void(int)> handler) {
    selectHandler_ = std::move(handler);
}

void TableView::onDeselect(std::function<void(int)> handler) {
    deselectHandler_ = std::move(handler);
}

void TableView::reloadData() {
    selectedRow_.reset();
    if (!std::exchange(needsLoad_, true)) {
        post(guard([this] { loadRowsIfNeeded(); }));
    }
}

int TableView::numberOfRows() {
    loadRowsIfNeeded();
    return static_cast<int>(loadedRows_.size());
}

TableCell* TableView::cellForRow(int row) {
    const LoadedRow* loaded = loadedRow(row);
    return loaded ? loaded->cell.get() : nullptr;
}

void TableView::selectRow(std::optional<int> row) {
    selectedRow_ = loadedRow(row.value_or(-1)) ? row : std::nullopt;
}

void TableView::scrollToRow(int row) {
    if (const LoadedRow* loaded = loadedRow(row)) {
        const double leastOffset = loaded->top + loaded->height - frame().height;
        setContentOffset({0, std::min(loaded->top, std::max(contentOffset().y, leastOffset))});
    }
}

void TableView::layoutSubviews() {
    placeLoadedRows();
    ScrollView::layoutSubviews();
}

bool TableView::acceptsTapGesture(Point location) {
    return rowAtLocation(location) || ScrollView::acceptsTapGesture(location);
}

void TableView::handleTapGesture(Point location) {
    const std::optional<int> row = rowAtLocation(location);
    if (!row) {
        ScrollView::handleTapGesture(location);
        return;
    }
    if (const std::optional<int> previous = std::exchange(selectedRow_, std::nullopt)) {
        callHandler(deselectHandler_, *previous);
    }
    selectedRow_ = row;
    callHandler(selectHandler_, *row);
}

void TableView::loadRowsIfNeeded() {
    if (!std::exchange(needsLoad_, false)) {
        return;
    }
    for (const LoadedRow& row : std::exchange(loadedRows_, {})) {
        row.cell->removeFromSuperview();
    }
    const int count = source_.numberOfRows && source_.cellForRow ? source_.numberOfRows() : 0;
    double top = 0;
    for (int row = 0; row < count; ++row) {
        const double height = source_.heightForRow ? std::max(0.0, source_.heightForRow(row)) : kDefaultRowHeight;
        std::shared_ptr<TableCell> cell = source_.cellForRow(row);
        if (!cell) {
            cell = std::make_shared<TableCell>();
        }
        cell->setHidden(height == 0);
        loadedRows_.push_back({top, height, cell});
        addSubview(std::move(cell));
        top += height;
    }
    placeLoadedRows();
    setContentSize({0, top});
}

void TableView::placeLoadedRows() {
    for (const LoadedRow& row : loadedRows_) {
        row.cell->setFrame({0, row.top, frame().width, row.height});
    }
}

const TableView::LoadedRow* TableView::loadedRow(int row) {
    const int count = numberOfRows();
    return row >= 0 && row < count ? &loadedRows_[static_cast<std::size_t>(row)] : nullptr;
}

std::optional<int> TableView::rowAtLocation(Point location) {
    loadRowsIfNeeded();
    const auto found = std::ranges::find_if(
        loadedRows_, [&](const LoadedRow& row) { return location.y >= row.top && location.y < row.top + row.height; });
    return found == loadedRows_.end() ? std::nullopt : std::optional(static_cast<int>(found - loadedRows_.begin()));
}

}  // namespace nv::platform
