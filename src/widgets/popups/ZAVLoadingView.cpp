/*
 * Covers a screen's content while it loads: Show shrinks the content to nothing and activates this
 * view, Hide reverses both.
 */
#include "widgets/popups/ZAVLoadingView.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoadingView)

void ZAVLoadingView::Show() {
    if (ContentObj) {
        oldVect = ContentObj->transform().localScale();
        // Scaling to zero makes the content invisible while its object stays active.
        ContentObj->transform().SetLocalScale({0, 0, 0});
    }
    sceneObject()->SetActive(true);
}

void ZAVLoadingView::Hide() {
    if (ContentObj)
        ContentObj->transform().SetLocalScale({1, 1, 1});
    sceneObject()->SetActive(false);
}

} // namespace vr
