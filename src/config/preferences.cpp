#include "config/preferences.h"

#include "config/paths.h"
#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"

namespace nv {
namespace {

void initLocalCFGRoot() {
    for (const platform::Path& folder : {configFolder(), scratchFolder()}) {
        if (!platform::isDirectory(folder) && platform::createDirectories(folder)) {
            platform::log("Created {}", folder.string());
        }
    }
}

}  // namespace

NVPreferRecordTool& NVPreferRecordTool::sharedNVPreferRecordTool() {
    // The product keeps it to the end, like its store.
    static platform::SharedInstance<NVPreferRecordTool> shared;
    return shared.get([] { return new NVPreferRecordTool(NVCFGIOCenter::sharedNVCFGIOCenter()); });
}

NVPreferRecordTool::NVPreferRecordTool(NVCFGIOCenter& store)
    : store_(store), localSettings_(platform::documentsDirectory() / "settings.plist") {
    initLocalCFGRoot();
    if (platform::fileExists(NVCFGIOCenter::pathOf(ConfigFile::Local))) {
        doReadLocalNVC();
    } else {
        seedLocalNVC();
    }
    versions_.initLocalVersion();
}

void NVPreferRecordTool::seedLocalNVC() {
    const auto defaults = NVCFGIOCenter::readNVCByPath(platform::resourceBundleDirectory() / "default_config.nvc");
    const bool written = defaults ? store_.writeNVC(ConfigFile::Local, *defaults)
                                  : NVCFGIOCenter::writeNVCByPath(NVCFGIOCenter::pathOf(ConfigFile::Local),
                                                                  {.modify = ModifyState::Saved});
    if (!written && defaults) {
        // A home that cannot be written should still let the player play.
        store_.setCacheLocalCFG(*defaults);
    }
}

void NVPreferRecordTool::doReadLocalNVC() {
    store_.readNVCByType(ConfigFile::Local);
    store_.readNVCByType(ConfigFile::Cloud);
}

}  // namespace nv
