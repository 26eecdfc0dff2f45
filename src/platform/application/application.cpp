#include "platform/application/application.h"

#include <QCoreApplication>
#include <utility>

#include "platform/application/attachment.h"
#include "platform/application/preload.h"
#include "platform/core/shared_instance.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

Application::EventDispatch& replacedDispatch() {
    static SharedInstance<Application::EventDispatch> dispatch;
    return dispatch.get();
}

}  // namespace

void Application::attach() {
    static bool requested = false;
    if (!std::exchange(requested, true)) {
        // From the start, so that what the game starts before it makes its application gets them too.
        if (isLoadedIntoGame()) {
            stopPreloadingChildren();
        }
        qAddPreRoutine(&Attachment::create);
    }
}

void Application::sendEvent(const TouchEvent& event) {
    if (const EventDispatch& dispatch = replacedDispatch()) {
        dispatch(event);
    } else {
        sendEventOriginal(event);
    }
}

void Application::replaceEventDispatch(EventDispatch dispatch) {
    replacedDispatch() = std::move(dispatch);
}

void Application::sendEventOriginal(const TouchEvent& event) {
    Window::dispatch(event);
}

}  // namespace nv::platform
