#pragma once

#include "ui/forms/stick_link_form.h"
#include "ui/property/key/key_sheet.h"

namespace nv {

/// For a skill that a stick aims while its key is held.
class StickLinkSheet : public KeySheet {
public:
    explicit StickLinkSheet(Size paneSize) : KeySheet(paneSize, StickLinkForm::kPages) {}

    void load(const NVCFGPropertyKey& key) override;
    void select(const KeyTypeEntry& entry) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    StickLinkForm form_{*this};
};

/// For a key that lets a stick drag the map.
class MapViewSheet : public KeySheet {
public:
    explicit MapViewSheet(Size paneSize);

    void load(const NVCFGPropertyKey& key) override;
    void save(NVCFGPropertyKey& key) const override;

private:
    StepperRow* sensitivity_;
    NVUICheckBox* stickMoveOnly_;
};

}  // namespace nv
