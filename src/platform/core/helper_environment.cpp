#include "platform/core/helper_environment.h"

namespace nv::platform {

QProcessEnvironment helperEnvironment() {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name == "LD_PRELOAD" || name.startsWith("QT") || name.startsWith("QML")) {
            environment.remove(name);
        }
    }
    return environment;
}

}  // namespace nv::platform
