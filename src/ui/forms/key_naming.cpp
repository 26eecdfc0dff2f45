#include "ui/forms/key_naming.h"

#include "config/key_catalogue.h"
#include "config/preferences.h"

namespace nv {

KeyNaming KeyNaming::current() {
    return {preferences().peripheralType(), preferences().lastDeviceName()};
}

std::string KeyNaming::displayName(int keyId) const {
    return NVCFGCenter::getDisplayNameByID(keyId, peripheralMode, peripheralName);
}

std::string KeyNaming::storedName(int keyId) const {
    return NVCFGCenter::getKeyNameByID(keyId, peripheralMode);
}

std::string KeyNaming::picture(int keyId) const {
    return NVCFGCenter::getDefResNameByKey(keyId, peripheralMode, peripheralName);
}

}  // namespace nv
