#pragma once

#include "config/cloud_sync_row.h"
#include "ui/widgets/toolkit.h"

namespace nv {

/// A row of either list of the cloud sync panel: its tick, title, age and kind of controller.
class NVCFGCloudSysnCell : public TableCell {
public:
    /// In design units.
    static constexpr double kHeight = 111;

    /// The width is in points.
    NVCFGCloudSysnCell(const NVCFGCloudSync& data, double width);

    void updateState(bool checked);

private:
    ImageView* stateImage_;
};

}  // namespace nv
