#pragma once

#include <map>

#include "ui/forms/swipe_form.h"
#include "ui/property/key/key_sheet.h"

namespace nv {

/// For the clicks that have nothing to set.
class DescriptionSheet : public KeySheet {
public:
    explicit DescriptionSheet(Size paneSize);

    void select(const KeyTypeEntry& entry) override;
    void save(NVCFGPropertyKey& key) const override;
};

class ContinuousClickSheet : public KeySheet {
public:
    explicit ContinuousClickSheet(Size paneSize);

    void load(const NVCFGPropertyKey& key) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    StepperRow* clickTimes_;
};

/// How long a click on press, on release or on both stays down. Each of the three keeps its own duration.
class PressClickSheet : public KeySheet {
public:
    explicit PressClickSheet(Size paneSize);

    void load(const NVCFGPropertyKey& key) override;
    void select(const KeyTypeEntry& entry) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    StepperRow* duration_;
    std::map<int, int> stepsBySubType_;
    int subType_ = click_sub_type::kPress;
};

class SwipeSheet : public KeySheet {
public:
    explicit SwipeSheet(Size paneSize) : KeySheet(paneSize, SwipeForm::kPages) {}

    void load(const NVCFGPropertyKey& key) override;
    void select(const KeyTypeEntry& entry) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    SwipeForm form_{*this, SwipeForm::Rows::RangeAndDuration};
};

}  // namespace nv
