#include "net/device/device_model.h"

#include <algorithm>

namespace nv {
namespace {

/// A name is empty where that service has none.
struct Model {
    std::string_view machine;
    std::string_view behaviourName;
    std::string_view usageName;
};

constexpr Model kModels[] = {
    {"iPhone1,1", "iPhone 2G", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4", "iPhone 4"},
    {"iPhone3,2", "iPhone 4", "Verizon iPhone 4"},
    {"iPhone3,3", "iPhone 4", ""},
    {"iPhone4,1", "iPhone 4S", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5", "iPhone 5"},
    {"iPhone5,2", "iPhone 5", "iPhone 5"},
    {"iPhone5,3", "iPhone 5c", "iPhone 5C"},
    {"iPhone5,4", "iPhone 5c", "iPhone 5C"},
    {"iPhone6,1", "iPhone 5s", "iPhone 5S"},
    {"iPhone6,2", "iPhone 5s", "iPhone 5S"},
    {"iPhone7,1", "iPhone 6 Plus", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6", "iPhone 6"},
    {"iPhone8,1", "iPhone 6s", "iPhone 6s"},
    {"iPhone8,2", "iPhone 6s Plus", "iPhone 6s Plus"},
    {"iPhone8,4", "iPhone SE", ""},
    {"iPhone9,1", "iPhone 7", "iPhone 7 (CDMA)"},
    {"iPhone9,2", "iPhone 7 Plus", "iPhone 7 Plus (CDMA)"},
    {"iPhone9,3", "", "iPhone 7 (GSM)"},
    {"iPhone9,4", "", "iPhone 7 Plus (GSM)"},
    {"iPhone10,1", "iPhone 8", "iPhone 8"},
    {"iPhone10,2", "iPhone 8 Plus", "iPhone 8 Plus"},
    {"iPhone10,3", "iPhone X", "iPhone X"},
    {"iPhone10,4", "iPhone 8", "iPhone 8"},
    {"iPhone10,5", "iPhone 8 Plus", "iPhone 8 Plus"},
    {"iPhone10,6", "iPhone X", "iPhone X"},
    {"iPod1,1", "iPod Touch 1G", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G", "iPod Touch 5G"},
    {"iPad1,1", "iPad 1G", "iPad"},
    {"iPad2,1", "iPad 2", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2", "iPad 2 (GSM)"},
    {"iPad2,3", "iPad 2", "iPad 2 (CDMA)"},
    {"iPad2,4", "iPad 2", "iPad 2 (32nm)"},
    {"iPad2,5", "iPad Mini 1G", "iPad mini (WiFi)"},
    {"iPad2,6", "iPad Mini 1G", "iPad mini (GSM)"},
    {"iPad2,7", "iPad Mini 1G", "iPad mini (CDMA)"},
    {"iPad3,1", "iPad 3", "iPad 3(WiFi)"},
    {"iPad3,2", "iPad 3", "iPad 3(CDMA)"},
    {"iPad3,3", "iPad 3", "iPad 3(4G)"},
    {"iPad3,4", "iPad 4", "iPad 4 (WiFi)"},
    {"iPad3,5", "iPad 4", "iPad 4 (4G)"},
    {"iPad3,6", "iPad 4", "iPad 4 (CDMA)"},
    {"iPad4,1", "iPad Air", "iPad Air"},
    {"iPad4,2", "iPad Air", "iPad Air"},
    {"iPad4,3", "iPad Air", "iPad Air"},
    {"iPad4,4", "iPad Mini 2G", "iPad mini 2"},
    {"iPad4,5", "iPad Mini 2G", "iPad mini 2"},
    {"iPad4,6", "iPad Mini 2G", "iPad mini 2"},
    {"iPad4,7", "iPad Mini 3", "iPad mini 3"},
    {"iPad4,8", "iPad Mini 3", "iPad mini 3"},
    {"iPad4,9", "iPad Mini 3", "iPad mini 3"},
    {"iPad5,1", "iPad Mini 4", ""},
    {"iPad5,2", "iPad Mini 4", ""},
    {"iPad5,3", "iPad Air 2", "iPad Air 2"},
    {"iPad5,4", "iPad Air 2", "iPad Air 2"},
    {"iPad6,3", "iPad Pro 9.7", ""},
    {"iPad6,4", "iPad Pro 9.7", ""},
    {"iPad6,7", "iPad Pro 12.9", ""},
    {"iPad6,8", "iPad Pro 12.9", ""},
    {"i386", "iPhone Simulator", "Simulator"},
    {"x86_64", "iPhone Simulator", "Simulator"},
};

std::string nameOf(std::string_view machine, std::string_view Model::*name) {
    const Model* model = std::ranges::find(kModels, machine, &Model::machine);
    return std::string(model == std::end(kModels) || (model->*name).empty() ? machine : model->*name);
}

}  // namespace

std::string getIPhoneType(std::string_view machine) {
    return nameOf(machine, &Model::behaviourName);
}

std::string deviceModelName(std::string_view machine) {
    return nameOf(machine, &Model::usageName);
}

std::string getNetworkState() {
    return "null";
}

}  // namespace nv
