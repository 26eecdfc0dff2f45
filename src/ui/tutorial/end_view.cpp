#include "ui/tutorial/end_view.h"

namespace nv {

NVNoviceGuidanceSixthKeyView::NVNoviceGuidanceSixthKeyView(Point center)
    : OverlayPanel(Rect::around(center, Scale::tutorial().size(640, 434))) {
    const Scale u = Scale::tutorial();
    addPicture(*this, bounds(), "novice_guidabce_end_backImg");
    addLabel(*this, u(0, 0, 640, 125), "引导完成", u.font(36), Color::white(), TextAlignment::Center);
    addLabel(*this, u(167, 156, 350, 80), "下一个高手就是你\n本次引导对你有帮助吗？", u.font(28), Color::white(),
             TextAlignment::Center);
    addAnswer(u(49, 305, 252, 92), "novice_guidabce_finish_useful_backImg", kHelpfulAnswer);
    addAnswer(u(339, 305, 252, 92), "novice_guidabce_finish_unuseful_backImg", kUnhelpfulAnswer);
}

void NVNoviceGuidanceSixthKeyView::addAnswer(Rect frame, std::string_view picture, std::string_view answer) {
    addPictureButton(*this, frame, picture,
                     [this, answer] { notify(&NVNoviceGuidanceSixthKeyViewDelegate::endNoviceGuidanceView, answer); });
}

}  // namespace nv
