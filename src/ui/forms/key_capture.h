#pragma once

#include <functional>

#include "ui/widgets/add_key_prompt.h"

namespace nv {

/// Asks for one controller key, with the prompt over a full-screen view. Capture ends with the first accepted key,
/// with a tap on the prompt, or with the view.
class KeyCapture : public NVCFGDialogAddKeyDelegate {
public:
    using Take = std::function<void(int keyId)>;
    using Filter = std::function<bool(int keyId)>;

    explicit KeyCapture(View& host) : host_(host) {}

    /// `take` runs on a later turn than the report that brought the key, once the prompt has gone. A key that the
    /// filter does not accept leaves the prompt waiting.
    void showDialogAddKey(Take take, Filter accepts = {});

    /// Runs whenever the prompt has gone, with a key or without, and before the key is taken.
    void onClose(Action handler) { closed_ = std::move(handler); }

    void onDialogAddKeyClose() override;

private:
    void takeKey(int keyId);

    View& host_;
    Weak<NVCFGDialogAddKey> prompt_;
    Observation keyEvents_;
    Take take_;
    Action closed_;
};

}  // namespace nv
