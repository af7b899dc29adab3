#include "player/menus/ZAVMainMenuPanelController.h"

#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(ZAVMainMenuPanelController)

ZAVMainMenuPanelController* ZAVMainMenuPanelController::Loaded() {
    return dynamic_cast<ZAVMainMenuPanelController*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_MAIN_MENU_PANEL));
}

void ZAVMainMenuPanelController::Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b) {
    b.Field("PlayerObj", &ZAVMainMenuPanelController::PlayerObj)
        .Field("LastWorkObj", &ZAVMainMenuPanelController::LastWorkObj)
        .Field("NextWorkObj", &ZAVMainMenuPanelController::NextWorkObj)
        .Field("PlayerText", &ZAVMainMenuPanelController::PlayerText)
        .Field("workInfos", &ZAVMainMenuPanelController::workInfos);
}

void ZAVMainMenuPanelController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    CurrentUIType().PauseVideo = false;
    if (PlayerObj)
        PlayerObj->onClick.Add(this, [this] { ClickPlayerObj(); });
    if (LastWorkObj)
        LastWorkObj->onClick.Add(this, [this] { ClickLastWorkObj(); });
    if (NextWorkObj)
        NextWorkObj->onClick.Add(this, [this] { ClickNextWorkObj(); });
}

void ZAVMainMenuPanelController::Start() {
    if (MediaController* player = MediaController::Instance())
        player->mediaCurrentIndexHandler.Add(this, [this](int index) { MediaCurrentIndexHandle(index); });
}

void ZAVMainMenuPanelController::Display() {
    BaseUIForm::Display();
    SwitchPlay();
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_MAIN_MENU_TIMER_START);
    OnWorkCallBack(MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo());
}

void ZAVMainMenuPanelController::SwitchPlay() {
    auto* q = MediaItemListManager::Instance();
    if (PlayerObj && q && q->CurrentItem())
        PlayerObj->sceneObject()->SetActive(q->CurrentItem()->LocalAlbumMediaType == MediaItem::kVideo);
}

void ZAVMainMenuPanelController::Update() {
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    bool playing = player->IsPlaying() && !player->IsJumpVideo();
    if (playing != _videoIsPlaying) {
        SetPlayVideoBtnImage(playing);
        _videoIsPlaying = playing;
    }
}

void ZAVMainMenuPanelController::SetPlayVideoBtnImage(bool playing) {
    if (!PlayerText)
        return;
    auto text =
        playing ? LauguageMgr::GetInstance().ShowText("pause") : LauguageMgr::GetInstance().ShowText("play");
    PlayerText->SetText(text.value_or(std::string()));
}

void ZAVMainMenuPanelController::ClickPlayerObj() {
    MediaController* player = MediaController::Instance();
    if (!player || player->IsJumpVideo())
        return;
    if (player->IsPlaying())
        player->Pause(true);
    else
        player->Play(true);
}

void ZAVMainMenuPanelController::ClickLastWorkObj() {
    if (MediaController* player = MediaController::Instance())
        player->Prev();
    SwitchPlay();
}

void ZAVMainMenuPanelController::ClickNextWorkObj() {
    if (MediaController* player = MediaController::Instance())
        player->Next();
    SwitchPlay();
}

void ZAVMainMenuPanelController::MediaCurrentIndexHandle(int index) {
    OnWorkCallBack(MainVideoPlayListController::GetInstance().GetVidroVideoItemInfoWithIndex(index));
    ++playVideoNum;
}

void ZAVMainMenuPanelController::OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work) {
    if (!workInfos || !work)
        return;
    workInfos->SetText(work->feedType == 2 ? work->liveRecommendWorkInfo.liveName : work->workTitle);
}

} // namespace vr
