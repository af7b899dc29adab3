/*
 * Opens a sign-in window as a phone panel and stretches it once the layout has had time to settle.
 * OpenPanel starts Resize, which waits FrameWaits frame ends, calls FixRectSize and then
 * AfterResize, where the main and exchange hosts redraw their content at the new height.
 */
#include "community/VESKSigninMobPanel.h"

#include "community/VESKSigninExchangeWindow.h"
#include "community/VESKSigninMainWindow.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace vr {

ENGINE_COMPONENT(VESKSigninMobPanel)
ENGINE_COMPONENT(VESKSigninMainWindowHomePanel)
ENGINE_COMPONENT(VESKSigninDetailWindowHomePanel)
ENGINE_COMPONENT(VESKSigninExchangeWindowHomePanel)

void VESKSigninMobPanel::OpenPanel() {
    sceneObject()->transform().SetAsLastSibling();
    Home_PanelBase::OpenPanel();
    StartCoroutine(Resize());
}

void VESKSigninMobPanel::FixRectSize() {
    auto* rect = engine::RectTransform::Of(sceneObject());
    if (!rect)
        return;
    // A parent 1000 high gives a height of about 2857.
    rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical, rect->parentRect().height * kHeightOfParent);
}

engine::Coroutine VESKSigninMobPanel::Resize() {
    // The main window's host waits three frame ends, the others one.
    for (int i = 0; i < FrameWaits(); ++i)
        co_await engine::EndOfFrame();
    FixRectSize();
    AfterResize();
}

void VESKSigninMainWindowHomePanel::AfterResize() {
    if (auto* window = sceneObject()->GetComponent<VESKSigninMainWindow>())
        window->RefreshCells();
}

void VESKSigninExchangeWindowHomePanel::AfterResize() {
    if (auto* window = sceneObject()->GetComponent<VESKSigninExchangeWindow>())
        window->RefreshScrollView();
}

} // namespace vr
