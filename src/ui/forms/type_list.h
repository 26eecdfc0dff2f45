#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/controls.h"
#include "ui/widgets/type_cell.h"

namespace nv {

struct TypeRow {
    std::string title;
    /// Takes no room, so only code can select it.
    bool hidden = false;
    /// When set, the row is greyed out and a tap runs this in place of selecting it.
    Action onBlockedTap{};
};

/// A column of choices, of which at most one is marked. It scrolls when its rows do not fit.
class TypeList : public TableView {
public:
    using Kind = NVCFGFloatingKeyPropertyTypeCell::Kind;

    /// The frame is in points: usually the bounds of its pane.
    TypeList(Rect frame, Kind kind, std::vector<TypeRow> rows = {});

    /// Runs for every tap on a row, also on the marked one, and for choose().
    void onChoose(std::function<void(int row)> handler) { onChoose_ = std::move(handler); }

    /// No row is marked afterwards.
    void setRows(std::vector<TypeRow> rows);

    /// Marks the row and scrolls it into view. A row that does not exist leaves none marked.
    void mark(int row);

    /// Does what a tap on the row does.
    void choose(int row);

private:
    std::shared_ptr<TableCell> makeCell(int row) const;

    Kind kind_;
    std::vector<TypeRow> rows_;
    std::optional<int> marked_;
    std::function<void(int row)> onChoose_;
};

/// A list of main types beside the list of the chosen one's sub-types. Nothing is chosen at first.
class TypeLists {
public:
    struct Group {
        TypeRow row;
        std::vector<TypeRow> subTypes;
    };

    struct Choice {
        int mainType = 0;
        int subType = 0;

        bool operator==(const Choice&) const = default;
    };

    /// The lists fill the two panes. A tap on a main type chooses its first sub-type that is not hidden.
    TypeLists(View& typePane, View& subTypePane, std::vector<Group> groups, std::function<void(Choice)> onChoose);
    TypeLists(const TypeLists&) = delete;
    TypeLists& operator=(const TypeLists&) = delete;

    /// Marks both rows and reports the choice. The main type must exist.
    void choose(Choice choice);

    const std::optional<Choice>& choice() const { return choice_; }

private:
    void chooseMainType(int mainType);

    std::vector<Group> groups_;
    std::function<void(Choice)> onChoose_;
    std::optional<Choice> choice_;
    TypeList* leftTypeTable_;
    TypeList* leftSubTypeTable_;
};

}  // namespace nv
