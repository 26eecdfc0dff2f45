#include "config/config_library.h"

#include <algorithm>
#include <span>

#include "config/key_catalogue.h"
#include "config/paths.h"
#include "platform/core/log.h"

namespace nv {
namespace {

using Entities = std::vector<NVCFGEntity>;

constexpr std::string_view kConfigModifyKey = "kConfigModify";

/// Where the saved configurations begin, after the working one.
Entities::iterator firstSaved(Entities& list) {
    return list.empty() ? list.end() : std::next(list.begin());
}

Entities::iterator findByTitle(Entities& list, std::string_view title) {
    return std::ranges::find(firstSaved(list), list.end(), title, &NVCFGEntity::title);
}

/// In an empty list it becomes the working configuration.
void saveUnderTitle(Entities& list, NVCFGEntity entity) {
    entity.old = false;
    if (const auto saved = findByTitle(list, entity.title); saved != list.end()) {
        *saved = std::move(entity);
    } else {
        list.push_back(std::move(entity));
    }
}

void detectLocalOldCFG(Entities& list) {
    for (const std::string& fileName : NVCFGCenter::getLocalOldCFGFiles()) {
        std::string title = legacyTitle(fileName);
        if (std::ranges::find(list, title, &NVCFGEntity::title) == list.end()) {
            list.push_back({.old = true, .title = std::move(title)});
        }
    }
}

}  // namespace

const NVCFGEntity* ConfigLibrary::getCurrentNVC() const {
    const NVCFGEntityList* local = store_.cacheLocalCFG();
    return local && !local->listFor(kind_).empty() ? &local->listFor(kind_).front() : nullptr;
}

Entities ConfigLibrary::savedConfigurations() const {
    Entities saved;
    if (NVCFGEntityList* local = store_.cacheLocalCFG()) {
        Entities& list = local->listFor(kind_);
        saved.assign(firstSaved(list), list.end());
    }
    if (kind_ == ControllerKind::Gamepad) {
        detectLocalOldCFG(saved);
    }
    return saved;
}

const NVCFGEntity* ConfigLibrary::findSaved(std::string_view title, ControllerKind kind) const {
    NVCFGEntityList* local = store_.cacheLocalCFG();
    if (!local) {
        return nullptr;
    }
    Entities& list = local->listFor(kind);
    const auto saved = findByTitle(list, title);
    return saved == list.end() ? nullptr : &*saved;
}

bool ConfigLibrary::hasUnsavedEdit() const {
    const NVCFGEntityList* local = store_.cacheLocalCFG();
    return local && local->hasUnsavedEdit();
}

bool ConfigLibrary::getCfgModifyState() const {
    return settings_.integer(kConfigModifyKey) != 0;
}

bool ConfigLibrary::doApplyNVC(NVCFGEntity entity) {
    setWorking(std::move(entity), ModifyState::Edited);
    return writeLocal();
}

bool ConfigLibrary::doImportNVC(NVCFGEntity entity) {
    setWorking(std::move(entity), ModifyState::Saved);
    return writeLocal();
}

bool ConfigLibrary::doSaveAsNVC(NVCFGEntity entity) {
    if (Entities& list = localList().listFor(kind_); !list.empty()) {
        saveUnderTitle(list, entity);
    }
    return doImportNVC(std::move(entity));
}

bool ConfigLibrary::renameSaved(std::size_t index, std::string title) {
    Entities& list = localList().listFor(kind_);
    const std::span saved(firstSaved(list), list.end());
    if (index >= saved.size()) {
        return false;
    }
    saved[index].title = std::move(title);
    return writeLocal();
}

bool ConfigLibrary::doSaveToLocal(NVCFGEntity entity, ConfigVersion version) {
    if (const auto kind = kindOf(version)) {
        saveUnderTitle(localList().listFor(*kind), std::move(entity));
    }
    return writeLocal();
}

bool ConfigLibrary::doDeleteLocal(const std::vector<NVCFGCloudSync>& rows) {
    bool allDeleted = true;
    for (const NVCFGCloudSync& row : rows) {
        allDeleted &= doDeleteLocalByTitle(row.title, row.version);
    }
    return writeLocal() && allDeleted;
}

bool ConfigLibrary::saveCacheNVC(ConfigFile type) {
    const NVCFGEntityList* list = store_.cache(type);
    const bool holdsAny = list && std::ranges::any_of(kControllerKinds, [&](ControllerKind kind) {
                              return !list->listFor(kind).empty();
                          });
    return !holdsAny || write(type, *list);
}

NVCFGEntityList& ConfigLibrary::localList() {
    if (!store_.cacheLocalCFG()) {
        store_.setCacheLocalCFG({});
    }
    return *store_.cacheLocalCFG();
}

void ConfigLibrary::setWorking(NVCFGEntity entity, ModifyState state) {
    if (!getCfgModifyState()) {
        settings_.set(kConfigModifyKey, "1");
    }
    NVCFGEntityList& local = localList();
    local.modify = state;
    Entities& list = local.listFor(kind_);
    if (list.empty()) {
        list.emplace_back();
    }
    entity.old = false;
    list.front() = std::move(entity);
}

bool ConfigLibrary::doDeleteLocalByTitle(std::string_view title, ConfigVersion version) {
    if (version == ConfigVersion::Legacy) {
        const auto path = legacyFilePath(title);
        return path && platform::removeFile(*path);
    }
    if (const auto kind = kindOf(version)) {
        Entities& list = localList().listFor(*kind);
        if (const auto saved = findByTitle(list, title); saved != list.end()) {
            list.erase(saved);
        }
    }
    return true;
}

bool ConfigLibrary::write(ConfigFile type, const NVCFGEntityList& list) {
    const bool written = store_.writeNVC(type, list);
    if (!written) {
        platform::log("The changed configurations could not be stored and last only for this run");
    }
    return written;
}

}  // namespace nv
