#include "hub/configuration/cloud_merge.h"

#include "config/key_catalogue.h"

namespace nv {
namespace {

void setWorking(std::vector<NVCFGEntity>& list, NVCFGEntity entity) {
    if (list.empty()) {
        list.emplace_back();
    }
    list.front() = std::move(entity);
}

}  // namespace

void firstCloud2Local(const NVCFGEntityList& cloud, NVCFGEntityList& local) {
    for (const ControllerKind kind : kControllerKinds) {
        const std::vector<NVCFGEntity>& offered = cloud.listFor(kind);
        std::vector<NVCFGEntity>& own = local.listFor(kind);
        if (!offered.empty() && (own.empty() || !local.hasUnsavedEdit())) {
            setWorking(own, offered.front());
        }
    }
    if (cloud.keydMosList.empty() && !cloud.gamepadList.empty()) {
        setWorking(local.keydMosList, NVCFGCenter::gamepadEntity2KeyboardEntity(cloud.gamepadList.front()));
    }
}

NVCFGEntityList firstCloud2EmptyLocal(const NVCFGEntityList& cloud) {
    NVCFGEntityList local;
    firstCloud2Local(cloud, local);
    return local;
}

}  // namespace nv
