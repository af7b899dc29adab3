/*
 * Puts one local file on the editor's play list and brings up the forms to edit it. OpenEditor
 * records the opening and switches the list; the first frame reported by VideoPlayer then runs
 * DefaultOpenModeSelectPanle, which leads to OpenEditorPanel directly or through the mode picker.
 * isEditorState marks the whole editing session and gates listeners in the player and the trim
 * controller, while isFirstSetVideoModel lets the forms come up once per opening. CloseEditor ends
 * the session, silences the music and brings the menus back after a short delay.
 */
#include "create/editor/ZAVVideoEditorBridge.h"

#include "create/ZAVAlbumLocalSave.h"
#include "create/album/SelectModeScript.h"
#include "create/editor/EditController.h"
#include "create/editor/EditControllerPanel.h"
#include "create/editor/EditVideoPanel.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "player/core/MediaController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorBridge)

void ZAVVideoEditorBridge::Describe(engine::TypeBuilder<ZAVVideoEditorBridge>& b) {
    b.Field("VideoPlayer", &ZAVVideoEditorBridge::VideoPlayer);
}

void ZAVVideoEditorBridge::Awake() {
    instance = this;
    if (!VideoPlayer)
        VideoPlayer = GetComponent<ZAVVideoEditorPlayer>();
}

// The static reference is cleared only if it still points here, so a newer bridge that has
// registered itself in Awake keeps its place.
void ZAVVideoEditorBridge::OnDestroy() {
    if (instance == this)
        instance.reset();
}

// The event comes at each first frame during editing, not once per opening, so the handler relies
// on isFirstSetVideoModel to ignore repeats.
void ZAVVideoEditorBridge::Start() {
    if (VideoPlayer)
        VideoPlayer->AddOnPlayerFirstFrameReady({this, [this] { DefaultOpenModeSelectPanle(); }});
}

void ZAVVideoEditorBridge::OpenEditor(const std::string& VideoPath, bool albumPlaying, std::int32_t type) {
    editorVedioPath = ZAVAlbumLocalSave::FilePath(VideoPath);
    defaultType = type;
    isAlbumPlayingOpen = albumPlaying;
    // Raised before the list is switched, because ZAVVideoEditorPlayer drops a first frame that
    // arrives while this is false, and no form would then open.
    isEditorState = true;
    isFirstSetVideoModel = true;
    ++openings;

    auto& lists = MainVideoPlayListController::GetInstance();
    auto entry = std::make_shared<VidroVideoItemInfo>();
    // The album's record of the file gives the editor its length and size.
    if (const auto* album = lists.GetAllAlbumVidroVideos())
        for (const auto& e : *album)
            if (e && ZAVAlbumLocalSave::FilePath(e->playUrl) == editorVedioPath) {
                static_cast<UserWork&>(*entry) = *e;
                break;
            }
    // These fields are set after the album record is copied, so the editor's own path and type win
    // over the copied values.
    entry->playUrl = editorVedioPath;
    entry->path = editorVedioPath;
    entry->quality = static_cast<std::int16_t>(type);
    entry->mediaItem = std::make_shared<MediaItem>();
    entry->mediaItem->mediaPath = {engine::video::PathKind::AbsolutePathOrUrl, editorVedioPath};
    entry->mediaItem->PlayUrls.auto_ = editorVedioPath;
    entry->mediaItem->ItemVideoType = type;
    entry->workMediaItem = entry->mediaItem;
    lists.SetEditVideo(entry);
    lists.SwitchPlayList(PlayingListType::editor, 0, nullptr, true, false);
    OpenEditorDataReset();
}

// Clears what an earlier opening left in the shared work: topics, name, music and cover. The range
// and the video path are not touched here, as UpdateParamsBeen rewrites them. visualType stays 111
// until OpenEditorPanel stores the chosen type.
void ZAVVideoEditorBridge::OpenEditorDataReset() {
    auto& work = EditController::GetInstance().ParamsBean();
    m_IsVideoSoundMute = 0;
    work.isVideoSoundMute = 0;
    work.topicList.clear();
    work.workName.clear();
    work.audioPath.clear();
    work.songListItemInfo.reset();
    work.visualType = 111;
    work.CoverTexture2D.reset();
}

// From album playback the type is already known, so the picker is skipped and defaultType is used.
// Otherwise the picker must supply it, and the flag stays up until a choice is confirmed.
void ZAVVideoEditorBridge::DefaultOpenModeSelectPanle() {
    if (isAlbumPlayingOpen) {
        if (isFirstSetVideoModel)
            OpenEditorPanel(defaultType);
        isFirstSetVideoModel = false;
        return;
    }
    if (!isEditorState || !isFirstSetVideoModel)
        return;
    auto* ui = UIManager::GetInstance();
    auto* picker =
        ui ? dynamic_cast<SelectModeScript*>(ui->CreateUiForm(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL))
           : nullptr;
    if (!picker)
        return;
    // OpenEditorPanel lowers the flag, so a second confirmation in the same opening does nothing.
    picker->addListenerVideoTypeChangeEnter({this, [this](std::int32_t code) {
                                                 if (isFirstSetVideoModel)
                                                     OpenEditorPanel(code);
                                             }});
    picker->addListenerVideoTypeChange(
        {this, [this](std::int32_t code) {
             if (code == 130 && isEditorState)
                 ZAVToastPanel::Show(LauguageMgr::GetInstance().ShowText("video_limit_4").value_or(""));
         }});
    ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL, std::any{}));
}

void ZAVVideoEditorBridge::OpenEditorPanel(std::int32_t type) {
    auto* ui = UIManager::GetInstance();
    if (ui) {
        if (auto* editor =
                dynamic_cast<EditVideoPanel*>(ui->CreateUiForm(PanelName::ZAV_VIDEO_EDITOR_PANEL))) {
            editor->InitData();
            ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_VIDEO_EDITOR_PANEL, std::any{}));
        }
        editContPanel = dynamic_cast<EditControllerPanel*>(
            ui->CreateUiForm(PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL));
        if (editContPanel) {
            editContPanel->initBtnShow();
            ui->Push(
                std::make_shared<NavigationModel>(PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL, std::any{}));
        }
    }
    EditController::GetInstance().ParamsBean().visualType = type;
    if (auto* editor = ZAVVideoEditorController::instence.get())
        editor->ResetVideoRangeSlider();
    // The controller is looked up again when the delay ends instead of being captured now, since
    // it may have been destroyed in between.
    Invoke(
        "VideoPlayerOnReady",
        [] {
            if (auto* editor = ZAVVideoEditorController::instence.get())
                editor->VideoPlayerOnReady();
        },
        kFormDelay);
    isFirstSetVideoModel = false;
}

void ZAVVideoEditorBridge::CloseEditor() {
    // Lowered first, so timeline reports and scene clicks that arrive during the closing no longer
    // act on the clip.
    isEditorState = false;
    if (VideoPlayer) {
        VideoPlayer->Stop();
        VideoPlayer->RemoveBGM();
        VideoPlayer->ReSetVideoVolume();
    }
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::None);
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_SUSPEND_PLAYING_STATE, std::string());
    EventDispatcher::Instance().dispatchEvent(EventName::RECOVER_DAN_MU, false);
    EditController::GetInstance().ClearTopicObjs();
    auto& lists = MainVideoPlayListController::GetInstance();
    if (isAlbumPlayingOpen)
        lists.RemovePopItem();
    lists.ChangeToLastListType();
    // Runs after ReSetVideoVolume, so the player is left at volume 1 whatever volume had been
    // stored.
    if (MediaController* player = MediaController::Instance())
        player->AdjustAudioVolume(1);
    m_IsVideoSoundMute = 0;
    Invoke(
        "ShowMenus",
        [] {
            if (auto* ui = UIManager::GetInstance()) {
                ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
                ui->ShowUIForms(PanelName::ZAV_PERSON_PAGE_PANEL);
            }
        },
        kFormDelay);
}

// Pauses a video whose first frame arrives outside editing while the person page form exists, so
// that it does not play on behind that page.
void ZAVVideoEditorBridge::FirstFrameReady() {
    auto* ui = UIManager::GetInstance();
    if (!isEditorState && ui && ui->GetBaseUIFormWithName(PanelName::ZAV_PERSON_PAGE_PANEL))
        if (MediaController* player = MediaController::Instance())
            player->Pause(true);
}

} // namespace vr
