#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/records.h"
#include "ui/forms/type_list.h"

/// What a key can be made to do, as the key property editor lists it.
namespace nv {

enum class KeySheetKind {
    Description,
    ContinuousClick,
    PressClick,
    MotionView,
    RightStickView,
    MotionShoot,
    StickLink,
    MapView,
    Swipe,
    Macro,
};

/// One row of the sub-type list.
struct KeyTypeEntry {
    std::string_view title;
    KeySheetKind sheet = KeySheetKind::Description;
    /// None for a macro, which has no key record.
    KeyType type = KeyType::None;
    /// Tells the rows of one type apart: a click's sub-type, a swipe's direction or a macro's trigger.
    int variant = 0;
    /// The help text, where it is not the sheet's own.
    std::string_view description{};
    /// Not offered, but shown for a key that already has it.
    bool hidden = false;

    bool isMacro() const { return sheet == KeySheetKind::Macro; }
};

/// One row of the main-type list.
struct KeyTypeGroup {
    std::string_view title;
    std::vector<KeyTypeEntry> entries;
    bool hidden = false;
};

/// The two lists of one controller kind.
class KeyTypeCatalogue {
public:
    using Choice = TypeLists::Choice;

    explicit KeyTypeCatalogue(ControllerKind kind);

    const KeyTypeEntry& operator[](Choice choice) const { return groups_[choice.mainType].entries[choice.subType]; }

    /// Where the record is listed; nothing when these lists lack its type. A key without a type is a normal click.
    std::optional<Choice> find(const NVCFGPropertyKey& key) const;
    std::optional<Choice> find(const NVCFGPropertyMacro& macro) const;

    /// Given an action, the rows that fair play forbids are blocked, and a tap on one runs it.
    std::vector<TypeLists::Group> listRows(const Action& onForbiddenTap) const;

private:
    std::optional<Choice> find(KeyType type, int variant) const;

    std::vector<KeyTypeGroup> groups_;
};

}  // namespace nv
