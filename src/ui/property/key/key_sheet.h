#pragma once

#include "ui/forms/sheet.h"
#include "ui/property/key/key_types.h"

namespace nv {

/// The page of one or more of the key editor's types. It keeps what the player set while another page is shown.
class KeySheet : public Sheet {
public:
    using Sheet::Sheet;

    /// Takes the values of the stored key, whose type is one of this sheet's.
    virtual void load(const NVCFGPropertyKey& /*key*/) {}

    /// The sheet is about to be shown for this entry.
    virtual void select(const KeyTypeEntry& /*entry*/) {}

    /// Writes the selected entry's fields and leaves the others. The type, and a click's sub-type, are set already.
    virtual void save(NVCFGPropertyKey& /*key*/) const {}
};

}  // namespace nv
