#pragma once

#include <string>

#include "ui/widgets/panel.h"

namespace nv {

class LoginRow;

class NVCFGFloatingLoginDelegate : public virtual Tracked {
public:
    virtual void onLoginClose() = 0;
    /// The account is stored. Comes once for each login that succeeds, even after the panel has been closed.
    virtual void onLoginFinish() = 0;
};

/// Signs the player in to the account service. Its delegate removes it.
class NVCFGFloatingLogin final : public OverlayPanel, public Delegating<NVCFGFloatingLoginDelegate> {
public:
    NVCFGFloatingLogin();

private:
    void createForm(View& card);
    /// A link to that page of the companion application.
    void addLink(View& card, Point origin, const std::string& title, const std::string& page);

    void onBtnLogin();
    void checkResiterBtnEnable();

    /// The message stays until the next edit.
    void showToast(std::string text);
    void onRemoveToast() { lableMsg_->setHidden(true); }

    Label* lableMsg_;
    LoginRow* account_;
    LoginRow* password_;
    Button* viewBtnLogin_;
};

}  // namespace nv
