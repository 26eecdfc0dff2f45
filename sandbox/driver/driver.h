#pragma once

#include <QTimer>
#include <memory>

#include "common/options.h"
#include "common/run_folder.h"
#include "driver/desk_controls.h"
#include "driver/script_player.h"
#include "driver/service_host.h"
#include "driver/touch_recorder.h"
#include "platform/core/notifications.h"

namespace nv::sandbox {

/// The sandbox inside the game's process. It fills the platform's seams before the library starts, logs what the
/// game gets, and has the script or the desk play once the game is active.
class Driver {
public:
    /// For the start of the game's Qt application. A source takes the place of the run's script.
    explicit Driver(RunFolder run, ScriptPlayer::Source source = {});

private:
    void replaceSurroundings();
    void startServices(const platform::Path& home);
    void gameDidBecomeActive();
    void playScript();
    void finish(const std::optional<Failure>& failure);

    RunFolder run_;
    ScriptPlayer::Source source_;
    Options options_;
    platform::Path workingFolder_;
    EventLog log_{RunFolder::kEventDescriptor};
    TouchRecorder recorder_{log_};
    std::shared_ptr<VirtualController> controller_ = std::make_shared<VirtualController>();
    std::unique_ptr<ServiceHost> services_;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<DeskControls> desk_;
    platform::Observation activation_;
    QTimer startTimeout_;
    QTimer requestPoll_;
};

}  // namespace nv::sandbox
