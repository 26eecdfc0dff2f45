#pragma once

#include "ui/panels/sync/sync_rows.h"
#include "ui/widgets/controls.h"

namespace nv {

/// One half of the cloud sync panel: a list of rows to tick, and the two buttons that act on the ticked ones.
class SyncPane : public View {
public:
    struct Wording {
        const char* caption;
        const char* icon;
        /// While a row is ticked.
        const char* activeIcon;
        const char* emptyHint;
        const char* transfer;
    };

    struct Actions {
        Action transfer;
        Action remove;
    };

    /// Which buttons a tick may enable.
    struct Permissions {
        bool transfer = false;
        bool remove = false;
    };

    /// The frame is in points.
    SyncPane(Rect frame, const Wording& wording, Actions actions);

    const SyncRows& rows() const { return rows_; }
    SyncRows tickedRows() const;

    /// No row is ticked afterwards. Without a list the pane is blank, and does not claim to be empty.
    void reload(std::optional<SyncRows> rows);
    /// Links these rows, which are the local ones, to the cloud's.
    void linkTo(const SyncPane& remote) { updateLocalFid(rows_, remote.rows_); }

    void setLoading(bool loading);
    void setPermissions(Permissions permissions);

private:
    void createBox(Rect frame);
    bool isAllTicked() const;
    void tick(int row, bool checked);
    void selectAll();
    void updateState();

    Wording wording_;
    SyncRows rows_;
    Permissions permissions_;

    ImageView* icon_;
    Button* selectAllButton_;
    Label* noneHint_;
    View* shade_;
    TableView* table_;
    Button* transferButton_;
    Button* deleteButton_;
};

}  // namespace nv
