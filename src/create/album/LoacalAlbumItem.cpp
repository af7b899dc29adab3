/*
 * Drives one tile of the album grid. The grid fills it through SetData, pointer events then move
 * its highlight and scale, and a tap goes to OnClick. On the publish page a tap only opens a
 * notice; elsewhere it copies the saved video types onto the album's play list entries, switches
 * to that list at the tile's index and opens the album menu. The index must therefore stay in step
 * with the play list.
 */
#include "create/album/LoacalAlbumItem.h"

#include "create/ZAVAlbumLocalSave.h"
#include "engine/tween/Tweens.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/vr/HandShankController.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/state/StateManager.h"
#include "widgets/images/ZAVImageView.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(LoacalAlbumItem)

namespace {

// Multiplied as doubles, so large dimensions cannot overflow an integer product.
double Pixels(const VidroVideoItemInfo& info) {
    return static_cast<double>(info.width) * static_cast<double>(info.height);
}

// An entry without a media item counts as a video here, as it does when SetData loads the cover.
bool IsPhoto(const VidroVideoItemInfo& info) {
    return info.mediaItem && info.mediaItem->LocalAlbumMediaType == MediaItem::kPhoto;
}

} // namespace

void LoacalAlbumItem::Describe(engine::TypeBuilder<LoacalAlbumItem>& b) {
    using L = LoacalAlbumItem;
    b.Field("ImageView", &L::ImageView).Field("TimeTag", &L::TimeTag).Field("IconBoard", &L::IconBoard);
}

std::string LoacalAlbumItem::LengthText(std::int64_t milliseconds) {
    // A negative length shows as 00:00:00. For example, 3,725,000 ms is 3725 s, shown as 01:02:05,
    // and 25 hours show as 01:00:00 because the hours are taken modulo 24.
    std::int64_t seconds = std::max<std::int64_t>(0, milliseconds) / 1000;
    return fmt::format("{:02}:{:02}:{:02}", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

void LoacalAlbumItem::Awake() {
    auto* listener = EventTriggerListener::Get(sceneObject());
    // The listener's handlers check this reference, so an event that comes after the tile is
    // destroyed does nothing.
    engine::Ref<LoacalAlbumItem> self(this);
    listener->onClick = [self](engine::SceneObject*) {
        if (self)
            self->OnClick();
    };
    listener->onEnter = [self](engine::SceneObject*) {
        if (self)
            self->PointerEnter();
    };
    listener->onExit = [self](engine::SceneObject*) {
        if (self)
            self->PointerExit();
    };
}

void LoacalAlbumItem::OnEnable() {
    if (ImageView) {
        // Starts enlarged and shrinks to normal size, which also undoes a hover scale left from
        // before the tile was disabled.
        ImageView->sceneObject()->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
        engine::Tweens::Scale(ImageView->sceneObject()->transform(), 1.0f, 0.1);
    }
    // The highlight is hidden by zero alpha rather than by deactivating it, so hovering only has
    // to change the colour.
    if (IconBoard)
        IconBoard->color = engine::Color{1, 1, 1, 0};
}

void LoacalAlbumItem::PointerEnter() {
    if (auto* hands = HandShankController::Instance())
        hands->VibrationOfHandle();
    if (IconBoard)
        IconBoard->color = engine::Color{1, 1, 1, 1};
    if (ImageView)
        engine::Tweens::Scale(ImageView->sceneObject()->transform(), 1.2f, 0.5);
}

void LoacalAlbumItem::PointerExit() {
    if (ImageView)
        engine::Tweens::Scale(ImageView->sceneObject()->transform(), 1.0f, 0.1);
    if (IconBoard)
        IconBoard->color = engine::Color{1, 1, 1, 0};
}

void LoacalAlbumItem::SetData(std::shared_ptr<VidroVideoItemInfo> info, int index, bool publish) {
    // A null entry is stored too: the tile keeps its old picture, but OnClick then ignores taps.
    albumInfo = std::move(info);
    itemIndex = index;
    isPublish = publish;
    if (!albumInfo)
        return;
    if (TimeTag) {
        // A tile can be filled again with another entry, so the tag is hidden first and a photo
        // does not keep the length of an earlier video.
        TimeTag->SetActive(false);
        if (!IsPhoto(*albumInfo)) {
            TimeTag->SetActive(true);
            if (auto* text = TimeTag->GetComponentInChildren<engine::Text>())
                text->SetText(LengthText(albumInfo->duration));
        }
    }
    if (ImageView)
        ImageView->LoadImageWithMedia(albumInfo->playUrl, albumInfo->mediaItem
                                                              ? albumInfo->mediaItem->LocalAlbumMediaType
                                                              : MediaItem::kVideo);
}

void LoacalAlbumItem::OnClick() {
    if (!albumInfo)
        return;
    EventDotManager::main().Dot(EventDot::homepage_tabusage, {DotValue("album")});
    auto* ui = UIManager::GetInstance();
    if (isPublish) {
        if (ui && ui->CreateUiForm(PanelName::ZAV_RCROWD))
            ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_RCROWD, std::any{}));
        return;
    }
    // Only videos are held to the limit: 3840 x 2160 is 8,294,400 pixels and plays, 7680 x 3840 is
    // 29,491,200 and gets the notice.
    if (!IsPhoto(*albumInfo) && Pixels(*albumInfo) > ratioLimit) {
        ZAVCommonTipView::OpenTipViewWithText(
            "The resolution is too high and play is not currently supported", nullptr, false);
        return;
    }
    // Saved types are applied to the whole album, not just the tapped file, and before the list is
    // switched, so the entry switched to already carries its code.
    auto saved = ZAVAlbumLocalSave::GetAllAlbumLocalSave();
    auto& lists = MainVideoPlayListController::GetInstance();
    if (const auto* entries = lists.GetAllAlbumVidroVideos(); entries && !saved.empty())
        for (const auto& entry : *entries) {
            if (!entry || !entry->mediaItem || Pixels(*entry) > ratioLimit)
                continue;
            auto it = saved.find(ZAVAlbumLocalSave::FilePath(entry->playUrl));
            if (it == saved.end())
                continue;
            entry->mediaItem->ItemVideoType = it->second;
            // The stored codes were checked to lie between 110 and 132 when read, so they fit 16
            // bits.
            entry->quality = static_cast<std::int16_t>(it->second);
        }
    lists.SwitchPlayList(PlayingListType::ualbum, itemIndex, nullptr, true, false);
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::LocalAlbum);
    EventDispatcher::Instance().dispatchEvent(EventName::Hide_DAN_MU, std::string());
    if (ui && ui->CreateUiForm(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL))
        ui->Push(std::make_shared<NavigationModel>(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL, std::any{}));
}

} // namespace vr
