#pragma once

#include "ui/forms/help_presenter.h"
#include "ui/forms/sensitivity_pair.h"
#include "ui/property/key/key_sheet.h"

namespace nv {

/// Base of the two sheets whose key lets motion turn the view.
class MotionSheet : public KeySheet {
public:
    void load(const NVCFGPropertyKey& key) override;
    void select(const KeyTypeEntry& entry) override;
    void save(NVCFGPropertyKey& key) const override;

protected:
    static constexpr double kPages = 1.4;

    explicit MotionSheet(Size paneSize);

private:
    SensitivityPair* sensitivity_;
};

class MotionViewSheet : public MotionSheet {
public:
    explicit MotionViewSheet(Size paneSize);

    void load(const NVCFGPropertyKey& key) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    NVUICheckBox* withRightStick_;
};

/// Its advanced block is the assisted shooting, which is on while the block is open.
class MotionShootSheet : public MotionSheet {
public:
    /// Under fair play the assist row is covered, and assisted shooting is always saved as off.
    MotionShootSheet(Size paneSize, HelpPresenter& help, bool fairPlay);

    void load(const NVCFGPropertyKey& key) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    void addAssistRow(View& block, HelpPresenter& help);

    bool fairPlay_;
    StepperRow* assist_ = nullptr;
};

class RightStickViewSheet : public KeySheet {
public:
    explicit RightStickViewSheet(Size paneSize);

    void load(const NVCFGPropertyKey& key) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    StepperRow* sensitivity_;
};

}  // namespace nv
