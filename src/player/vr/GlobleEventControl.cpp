#include "player/vr/GlobleEventControl.h"

#include "engine/ui/Button.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/ZAVDoubleClickToLike.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(GlobleEventControl)

namespace {
engine::Ref<GlobleEventControl> g_instance;
}

GlobleEventControl* GlobleEventControl::instence() {
    return g_instance.get();
}

void GlobleEventControl::Describe(engine::TypeBuilder<GlobleEventControl>& b) {
    b.Field("clickPanel", &GlobleEventControl::clickPanel);
}

void GlobleEventControl::Awake() {
    g_instance = this;
    if (clickPanel)
        clickPanel->onClick.Add(this, [this] { onClick(); });
    if (auto* taps = clickPanel ? clickPanel->sceneObject()->GetComponent<ZAVDoubleClickToLike>() : nullptr)
        taps->doubleClick.Add(this, [this] { onDoubleClick(); });
}

void GlobleEventControl::onDoubleClick() {
    UIManager* ui = UIManager::GetInstance();
    auto state = StateManager::GetInstance()->GetCurrentState();
    if ((ui && ui->UIPanelPauseVideo) || state == States::LocalAlbum || state == States::VideoEditing)
        return;
    if (!ZAVUserSessionManager::IsLogin()) {
        if (UMeng* umeng = UMeng::Instance())
            umeng->Login();
        return;
    }
    if (auto* menu = ZAVMainMenuPanelController::Loaded())
        menu->SetLiKeImage();
}

void GlobleEventControl::OnDestroy() {
    if (g_instance.get() == this)
        g_instance = {};
}

void GlobleEventControl::AddOnClickEvent(std::function<void()> action) {
    onClickEvent.push_back(std::move(action));
}

void GlobleEventControl::HideOrDisplayLine(bool show) {
    if (PlayerController* rig = PlayerController::instence())
        rig->SetGazeActivity(show);
    isDisPlayHand = show;
}

void GlobleEventControl::onClick() {
    // a press that dragged the view round was a look, not a click on the picture
    if (PlayerController* rig = PlayerController::instence(); rig && rig->LookedByDrag())
        return;
    for (auto& action : std::vector(onClickEvent))
        action();
    if (StateManager::GetInstance()->GetCurrentState() == States::VideoEditing)
        return;
    // The album and live-room menus are not part of this build: the feed menu bar answers every click.
    UIManager* ui = UIManager::GetInstance();
    auto* menu = ZAVMainMenuPanelController::Loaded();
    if (!menu) {
        ui->Push(ui->CreateUiForm(PanelName::ZAV_MAIN_MENU_PANEL));
        return;
    }
    if (menu->sceneObject()->activeSelf()) {
        menu->Hiding();
        HideOrDisplayLine(false);
        return;
    }
    if (ui->ShowCurrentUIFormsCount() > 0)
        return;
    if (ui->CurrentNavigationUIFormCount() == 0)
        ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    else
        menu->Display();
    HideOrDisplayLine(true);
}

} // namespace vr
