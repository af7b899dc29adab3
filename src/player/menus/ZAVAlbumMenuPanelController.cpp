/*
 * Wires the controls once in Start and turns their clicks into calls to the media player, the form
 * manager or the editor bridge. Update compares the player's state with videoIsPlaying and redraws
 * the play button only when they differ; ClickPlayer reads the same flag to choose between pause
 * and play. The pointer entering or leaving the form stops or starts the hide countdown through
 * events. When the current album item changes, the controls that do not fit a photo are hidden,
 * and UploadItem runs its checks before it gives up the menu for the editor.
 */
#include "player/menus/ZAVAlbumMenuPanelController.h"

#include "create/ZAVAlbumLocalSave.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/publish/UploadScript.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/ZAVMainSliderPanelController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVAlbumMenuPanelController)

namespace {

// A key without a text gives an empty string, so callers need no check of their own.
std::string Text(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(std::string());
}

// Gives null for a null control, a control without a "Label" child, or a child without a text;
// callers test the result.
engine::Text* LabelOf(engine::SceneObject* control) {
    auto* label = control ? control->FindDescendant("Label") : nullptr;
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

// A hover control lit (grown, its label bright) or at rest; the pointer's moves tween the size, a hidden
// menu puts it there at once.
void SetLook(engine::SceneObject* control, bool lit, bool tweened) {
    if (!control)
        return;
    if (auto* label = LabelOf(control))
        label->color = engine::Color{1, 1, 1, lit ? 1.0f : 0.34f};
    float scale = lit ? 1.1f : 1.0f;
    if (tweened) {
        engine::Tweens::Scale(control->transform(), scale, 0.3);
    } else {
        // A tween still running from a hover would go on changing the scale after it is set here,
        // so it is stopped first.
        engine::Tweens::Kill(control);
        control->transform().SetLocalScale({scale, scale, scale});
    }
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

} // namespace

void ZAVAlbumMenuPanelController::Describe(engine::TypeBuilder<ZAVAlbumMenuPanelController>& b) {
    using C = ZAVAlbumMenuPanelController;
    DescribeForm(b);
    b.Field("SettingObj", &C::SettingObj)
        .Field("LastWorkObj", &C::LastWorkObj)
        .Field("PlayerObj", &C::PlayerObj)
        .Field("NextWorkObj", &C::NextWorkObj)
        .Field("CloseObj", &C::CloseObj)
        .Field("PublishObj", &C::PublishObj)
        .Field("EditObj", &C::EditObj)
        .Field("SliderPanelController", &C::SliderPanelController)
        .Field("playerImage", &C::playerImage);
}

void ZAVAlbumMenuPanelController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    CurrentUIType().PauseVideo = false;
}

void ZAVAlbumMenuPanelController::Display() {
    BaseUIForm::Display();
    // A menu the pointer never enters gets no exit call either, so the countdown has to be started
    // here too.
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_START);
}

void ZAVAlbumMenuPanelController::OnDisable() {
    // a control hidden under the pointer hears no pointer leave: it would show again grown and lit
    for (auto* control : {SettingObj.get(), PlayerObj.get(), LastWorkObj.get(), NextWorkObj.get()})
        SetLook(control, false, false);
}

void ZAVAlbumMenuPanelController::Start() {
    // Must be found before ShowPlayingState runs at the end of Start, or the first label text
    // would be skipped.
    m_playLabel = LabelOf(PlayerObj.get());
    auto* own = EventTriggerListener::Get(sceneObject());
    own->onEnter = [](engine::SceneObject*) {
        EventDispatcher::Instance().dispatchEvent(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_STOP);
    };
    own->onExit = [](engine::SceneObject*) {
        EventDispatcher::Instance().dispatchEvent(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_START);
    };
    engine::Ref<ZAVAlbumMenuPanelController> self(this);
    // bind holds self by reference and is used only within Start; the handlers it installs copy
    // the reference and test it at each call, as they sit on other objects.
    auto bind = [&self](const engine::Ref<engine::SceneObject>& control,
                        void (ZAVAlbumMenuPanelController::*click)(), bool hover) {
        auto* l = EventTriggerListener::Get(control.get());
        if (!l)
            return;
        l->onClick = [self, click](engine::SceneObject*) {
            if (self)
                (self.get()->*click)();
        };
        // The controls bound with hover are the same four that OnDisable puts back to rest; keep
        // the two lists in step.
        if (!hover)
            return;
        l->onEnter = [](engine::SceneObject* o) { SetLook(o, true, true); };
        l->onExit = [](engine::SceneObject* o) { SetLook(o, false, true); };
    };
    bind(SettingObj, &ZAVAlbumMenuPanelController::ClickSetting, true);
    bind(PlayerObj, &ZAVAlbumMenuPanelController::ClickPlayer, true);
    bind(LastWorkObj, &ZAVAlbumMenuPanelController::ClickLast, true);
    bind(NextWorkObj, &ZAVAlbumMenuPanelController::ClickNext, true);
    bind(CloseObj, &ZAVAlbumMenuPanelController::ClickClose, false);
    bind(PublishObj, &ZAVAlbumMenuPanelController::ClickPublish, false);
    bind(EditObj, &ZAVAlbumMenuPanelController::UploadItem, false);
    // This is the one place that subscribes, so the media controller has to exist before this form
    // starts for index changes to arrive.
    if (MediaController* player = MediaController::Instance())
        player->mediaCurrentIndexHandler.Add(this, [this](int index) { OnCurrentIndexChange(index); });
    // Update draws only on a change, so the first look is drawn here.
    ShowPlayingState(videoIsPlaying);
}

void ZAVAlbumMenuPanelController::Update() {
    MediaController* player = MediaController::Instance();
    // A jump video counts as not playing, even while the player runs it.
    bool playing = player && player->IsPlaying() && !player->IsJumpVideo();
    if (playing != videoIsPlaying)
        ShowPlayingState(playing);
}

void ZAVAlbumMenuPanelController::ShowPlayingState(bool playing) {
    videoIsPlaying = playing;
    // The texture goes by the state and the label by what a click will do: while playing,
    // "player_icon" stands with the text for "pause".
    if (playerImage)
        playerImage->texture = engine::Resources::LoadTexture(playing ? "player_icon" : "pause_icon");
    if (m_playLabel)
        m_playLabel->SetText(Text(playing ? "pause" : "play"));
}

// The index is not used; the item is read from the queue, which must already stand at the new item
// when this runs.
void ZAVAlbumMenuPanelController::OnCurrentIndexChange(int) {
    // The player is shared with the other lists, so index changes from those are passed over.
    if (!MainVideoPlayListController::GetInstance().IsEditTypeOrAlbumType())
        return;
    auto* queue = MediaItemListManager::Instance();
    // Without a queue or a current item this is false, and the controls are shown as for a video.
    bool photo =
        queue && queue->CurrentItem() && queue->CurrentItem()->LocalAlbumMediaType == MediaItem::kPhoto;
    // Previous and next are left alone, so the user can still move on from a photo.
    SetShown(PublishObj.get(), !photo);
    SetShown(PlayerObj.get(), !photo);
    if (SliderPanelController)
        SetShown(SliderPanelController->sceneObject(), !photo);
}

void ZAVAlbumMenuPanelController::ClickSetting() {
    auto* ui = UIManager::GetInstance();
    BaseUIForm* picker = ui ? ui->CreateUiForm(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL) : nullptr;
    if (!picker)
        return;
    // Replaces the mode the new form has, so it belongs after CreateUiForm and before the push.
    picker->CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    ui->PushWithStyle(picker, PushStyle::Scale);
}

void ZAVAlbumMenuPanelController::ClickPlayer() {
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    // Goes by the state the button shows, not by a fresh question to the player; during a jump
    // video that state is false, so a click asks for play.
    if (videoIsPlaying)
        player->Pause(true);
    else
        player->Play(true);
}

void ZAVAlbumMenuPanelController::ClickLast() {
    if (MediaController* player = MediaController::Instance(); player && !player->IsJumpVideo())
        player->Prev();
}

void ZAVAlbumMenuPanelController::ClickNext() {
    if (MediaController* player = MediaController::Instance(); player && !player->IsJumpVideo())
        player->Next();
}

void ZAVAlbumMenuPanelController::ClickClose() {
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::None);
    EventDispatcher::Instance().dispatchEvent(EventName::RECOVER_DAN_MU, std::string());
    MainVideoPlayListController::GetInstance().ChangeToLastListType();
    CloseUIForm();
}

void ZAVAlbumMenuPanelController::ClickPublish() {
    auto* ui = UIManager::GetInstance();
    // The created form serves only as a check that the panel can be made; the push itself goes by
    // name, with an empty argument.
    if (ui && ui->CreateUiForm(PanelName::ZAV_RCROWD))
        ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_RCROWD, std::any{}));
}

void ZAVAlbumMenuPanelController::UploadItem() {
    auto& lists = MainVideoPlayListController::GetInstance();
    auto entry = lists.GetCurrentPlayVidroItemInfo();
    if (!entry)
        return;
    // A clip of 2999 ms is refused, one of exactly 3000 ms passes. The checks return at the first
    // failure, so a clip that is both short and small shows only the first message.
    if (entry->duration < kLeastDurationMs) {
        ZAVToastPanel::Show(Text("video_limit_1"));
        return;
    }
    // The product is taken in double, so large sizes cannot overflow an int. Only the area counts:
    // 1920 x 1080 gives 2073600 and is refused, while 3840 x 2160 and 2160 x 3840 both reach
    // 8294400 and pass.
    if (static_cast<double>(entry->width) * entry->height < kLeastPixels) {
        ZAVToastPanel::Show(Text("video_limit_2"));
        return;
    }
    if (UploadScript::isUploading) {
        ZAVToastPanel::Show(Text("video_limit_3"));
        return;
    }
    // The checks that can refuse the clip are all done by now; from here on the menu is given up.
    EventDispatcher::Instance().dispatchEvent(EventName::Hide_DAN_MU, false);
    CloseUiFormWithModel(true);
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::VideoEditing);
    auto* queue = MediaItemListManager::Instance();
    // Three sources in order: the queue's current item, then the entry's own media item, and
    // quality only when neither is there.
    int type = queue && queue->CurrentItem() ? queue->CurrentItem()->ItemVideoType
               : entry->mediaItem            ? entry->mediaItem->ItemVideoType
                                             : entry->quality;
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        bridge->OpenEditor(ZAVAlbumLocalSave::FilePath(entry->playUrl), true, type);
}

} // namespace vr
