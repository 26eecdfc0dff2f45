#include "ui/property/stick/stick_property_editor.h"

#include <utility>

#include "ui/forms/type_list.h"
#include "ui/property/stick/joystick_sheet.h"
#include "ui/property/stick/mode_sheets.h"

namespace nv {

NVCFGFloatingJSProperty::NVCFGFloatingJSProperty(NVCFGFloatingItem& key)
    : IconEditor(key, KeyNaming::current(), "属性设置") {
    View& leftTypeBar = addPane(typePane());
    modes_ = createSheets(addPane({.left = kListWidth}));

    std::vector<TypeRow> rows;
    for (const Mode& mode : modes_) {
        rows.push_back({mode.title});
    }
    auto* list = leftTypeBar.add<TypeList>(leftTypeBar.bounds(), TypeList::Kind::Secondary, std::move(rows));
    list->onChoose([this](int row) { onSelectTable(row); });
    list->choose(initAllData());
}

std::vector<NVCFGFloatingJSProperty::Mode> NVCFGFloatingJSProperty::createSheets(View& pane) {
    const Size size = pane.frame().size();
    auto* joystickSheet = pane.add<JoystickSheet>(size, *this, naming());
    joystickSheet->setMinusStop(1);

    const Mode joystick{"摇杆模式", StickMode::Joystick, joystickSheet};
    if (naming().peripheralMode == ControllerKind::Keypad) {
        return {joystick};
    }
    return {
        joystick,
        {"视角模式", StickMode::View, pane.add<ViewModeSheet>(size, *this, naming())},
        {"按键模式", StickMode::Key, pane.add<KeyModeSheet>(size)},
        {"指向性模式", StickMode::Direction, pane.add<DirectionModeSheet>(size)},
    };
}

int NVCFGFloatingJSProperty::initAllData() {
    const auto& stick = selfKey().propertyJS;
    for (int row = 0; stick && row < std::ssize(modes_); ++row) {
        if (modes_[row].type == stick->type) {
            modes_[row].sheet->load(*stick);
            return row;
        }
    }
    return 0;
}

void NVCFGFloatingJSProperty::onSelectTable(int row) {
    selectedRow_ = row;
    modes_[row].sheet->showAlone();
}

void NVCFGFloatingJSProperty::onCancel() {
    notify(&NVCFGFloatingJSPropertyDelegate::onFJPClose, selfKey());
}

void NVCFGFloatingJSProperty::onConfirm() {
    modes_[selectedRow_].sheet->save(placeRecord(selfKey().propertyJS));
    notify(&NVCFGFloatingJSPropertyDelegate::onFJPFinish, selfKey());
}

}  // namespace nv
