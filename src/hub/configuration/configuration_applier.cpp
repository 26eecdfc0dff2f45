#include "hub/configuration/configuration_applier.h"

#include <algorithm>

#include "config/key_catalogue.h"
#include "config/legacy_config.h"
#include "config/preferences.h"
#include "hub/configuration/cloud_merge.h"
#include "ui/widgets/file_messages.h"

namespace nv {
namespace {

/// Whatever is no configuration file reads as such a list.
bool isEmpty(const NVCFGEntityList& list) {
    return std::ranges::all_of(kControllerKinds, [&](ControllerKind kind) { return list.listFor(kind).empty(); });
}

NVCFGEntity convertedFromGamepad(const NVCFGEntity& entity, ControllerKind kind) {
    return kind == ControllerKind::KeyboardMouse ? NVCFGCenter::gamepadEntity2KeyboardEntity(entity)
           : kind == ControllerKind::Keypad      ? NVCFGCenter::gamepadEntity2bbEntity(entity)
                                                 : entity;
}

}  // namespace

void ConfigurationApplier::reloadCurrentNVC() {
    mapping_.load(preferences().library().getCurrentNVC());
    icons_.reload();
}

void ConfigurationApplier::importConfiguration(const NVCFGEntity& entity) {
    if (entity.old && !checkIsOldCFG(entity)) {
        messages_.showToast(kFileMissing);
    } else if (auto imported = entity.old ? oldCFG2NewNVC(entity.title) : entity) {
        finishImport(preferences().library().doImportNVC(std::move(*imported)));
    } else {
        messages_.showToast(kFileDamaged);
    }
}

void ConfigurationApplier::importYunConfig(const platform::Path& path) {
    if (!platform::fileExists(path)) {
        messages_.showToast(kFileMissing);
    } else if (const auto legacy = oldCFG2NewNVC(path.filename().string())) {
        finishImport(preferences().library().doApplyNVC(convertedFromGamepad(*legacy, preferences().peripheralType())));
    } else {
        messages_.showToast(kFileDamaged);
    }
}

void ConfigurationApplier::loadCloudNVC(const platform::Path& path) {
    const std::optional<NVCFGEntityList> cloud = NVCFGIOCenter::readNVCByPath(path);
    if (!cloud || isEmpty(*cloud)) {
        messages_.showToast(platform::fileExists(path) ? kFileDamaged : kFileMissing);
        return;
    }
    NVCFGIOCenter& store = preferences().store();
    ConfigLibrary& library = preferences().library();
    const bool playerHasChosen = library.getCfgModifyState();
    store.setCacheCloudCFG(*cloud);
    if (!store.cacheLocalCFG()) {
        store.setCacheLocalCFG(firstCloud2EmptyLocal(*cloud));
    } else if (!playerHasChosen) {
        firstCloud2Local(*cloud, *store.cacheLocalCFG());
    }
    const bool written = library.saveCacheNVC(ConfigFile::Local);
    if (playerHasChosen) {
        checkWritten(written);
    } else {
        finishImport(written);
    }
}

bool ConfigurationApplier::checkWritten(bool written) {
    if (!written) {
        messages_.showToast(kNotSaved);
    }
    return written;
}

void ConfigurationApplier::finishImport(bool written) {
    reloadCurrentNVC();
    if (checkWritten(written)) {
        messages_.showToast("配置导入成功");
    }
}

}  // namespace nv
