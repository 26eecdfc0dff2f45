#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/views/scroll_view.h"

namespace nv::platform {

/// One row. The table sets its frame, and draws no selection or separator of its own.
class TableCell : public View {
public:
    using View::View;
};

/// A vertical list in one section. It loads its rows lazily: at the end of the turn after a reload, or sooner when a
/// row is selected or a cell is asked for.
class TableView : public ScrollView {
public:
    struct Source {
        std::function<int()> numberOfRows;
        std::function<double(int row)> heightForRow;
        std::function<std::shared_ptr<TableCell>(int row)> cellForRow;
    };

    explicit TableView(Rect frame = {});

    void setSource(Source source);

    /// A tap sends deselect for the selected row, if any, then select; also when it is the same row.
    void onSelect(std::function<void(int row)> handler);
    void onDeselect(std::function<void(int row)> handler);

    /// Also clears the selection.
    void reloadData();

    int numberOfRows();
    /// Null for a row that does not exist.
    TableCell* cellForRow(int row);

    std::optional<int> selectedRow() const { return selectedRow_; }
    /// Calls no handler. A row that does not exist clears the selection.
    void selectRow(std::optional<int> row);
    void scrollToRow(int row);

protected:
    void layoutSubviews() override;
    bool acceptsTapGesture(Point location) override;
    void handleTapGesture(Point location) override;

private:
    struct LoadedRow {
        double top;
        double height;
        std::shared_ptr<TableCell> cell;
    };

    void loadRowsIfNeeded();
    void placeLoadedRows();
    const LoadedRow* loadedRow(int row);
    std::optional<int> rowAtLocation(Point location);

    Source source_;
    std::vector<LoadedRow> loadedRows_;
    bool needsLoad_ = false;
    std::optional<int> selectedRow_;
    std::function<void(int)> selectHandler_;
    std::function<void(int)> deselectHandler_;
};

}  // namespace nv::platform
