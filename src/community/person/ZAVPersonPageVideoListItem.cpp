#include "community/person/ZAVPersonPageVideoListItem.h"

#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/PointerHover.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <fmt/format.h>
#include <utility>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageVideoListItem)

namespace {

void SetText(engine::SceneObject* o, const std::string& text) {
    if (auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr)
        t->SetText(text);
}

void SetActive(engine::SceneObject* o, bool active) {
    if (o)
        o->SetActive(active);
}

} // namespace

engine::SceneObject* ZAVPersonPageVideoListItem::Obj(const char* name) const {
    return sceneObject()->FindDescendant(name);
}

std::string ZAVPersonPageVideoListItem::DurationText(std::int64_t milliseconds) {
    std::int64_t seconds = std::max<std::int64_t>(0, milliseconds / 1000);
    std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours > 0)
        return fmt::format("{}:{:02}:{:02}", hours, minutes, rest);
    return fmt::format("{:02}:{:02}", minutes, rest);
}

void ZAVPersonPageVideoListItem::OnEnable() {
    // A card bound while hidden (its list came, or was refreshed, before its tab showed) keeps that
    // binding as it shows; otherwise it answers no tap until it is bound again.
    if (!std::exchange(m_boundHidden, false))
        _itemIndex = -1;
}

void ZAVPersonPageVideoListItem::Init() {
    m_initialised = true;
    if (auto* area = PointerHover::Get(Obj("ClickArea"))) {
        area->onEnter = [this] {
            engine::Tweens::Scale(transform(), engine::Vec3{1.02f, 1.02f, 1.02f}, 0.1);
            SetActive(Obj("CardCircle"), true);
        };
        area->onExit = [this] {
            engine::Tweens::Scale(transform(), engine::Vec3{1, 1, 1}, 0.1);
            SetActive(Obj("CardCircle"), false);
        };
        area->onClick = [this] {
            if (playHandler && _itemIndex >= 0)
                playHandler(_itemIndex);
        };
    }
    if (auto* icon = Obj("DeleteIcon"))
        if (auto* button = icon->GetComponent<engine::Button>())
            button->onClick.Add(this, [this] { OnClickDeleteButton(); });
}

void ZAVPersonPageVideoListItem::OnClickDeleteButton() {
    if (!deleteWorkHandler || !_currentWorkInfo || _currentWorkInfo->workId.empty() || _itemIndex == -1)
        return;
    deleteWorkHandler(_currentWorkInfo->workId, _itemIndex);
}

void ZAVPersonPageVideoListItem::UpdateItemWithWork(const std::shared_ptr<VidroVideoItemInfo>& entry,
                                                    const std::vector<ZAVUserWork>& works, int index,
                                                    int listType) {
    _currentWorkInfo = entry;
    _itemIndex = index;
    m_boundHidden = !sceneObject()->activeInHierarchy();
    if (index < 0 || index >= static_cast<int>(works.size()))
        return;
    const ZAVUserWork& work = works[index];
    SetActive(Obj("PlayContent"), true);
    SetActive(Obj("WorkStateContent"), false);
    if (listType == 1 && work.state != 1) {
        SetActive(Obj("PlayContent"), false);
        SetActive(Obj("WorkStateContent"), true);
    }
    const char* state = work.state == 3 || work.state == 5 ? "Under_Review"
                        : work.state == 9                  ? "Timed_Release"
                        : work.state == 10                 ? "Transcoding"
                                                           : nullptr;
    if (state)
        SetText(Obj("WorkStateTxt"), LauguageMgr::GetInstance().ShowText(state).value_or(state));
    SetActive(Obj("PlayCountIcon"), true);
    SetActive(Obj("DeleteIcon"), listType == 1 && !work.author.userId.empty() &&
                                     work.author.userId == ZAVUserSessionManager::CurUser().userId);
    std::string title = work.workTitle;
    if (!work.topics.empty())
        title += "#" + work.topics.front();
    bool chinese = LauguageMgr::GetInstance().CurrentType() == LanguageType::zh_CN;
    if (auto* o = Obj("WorkTile"))
        TextExtension::SetTextWithEllipsis(o->GetComponentInChildren<engine::Text>(true), title,
                                           chinese ? 26 : 52);
    SetText(Obj("DurationTimeText"), DurationText(work.duration));
    SetText(Obj("PlayNumText"), work.GetViewNum());
    if (auto* o = Obj("VideoImage")) {
        o->transform().SetLocalScale({1, 1, 1});
        if (auto* raw = o->GetComponent<engine::RawImage>()) {
            raw->texture = engine::Resources::LoadTexture("default_photos");
            _imagePath =
                ZAVCommonImageUnit::GetImageUrl(work.poster, ZAVCommonImageUnit::ImageSizeEnum::SMALL);
            engine::Ref<engine::RawImage> image = raw;
            NetTexture::GetTexture2D(
                _imagePath,
                {this, [this, image](const std::string& url, const std::shared_ptr<engine::Texture2D>& t) {
                     // a recycled card shows only its latest cover
                     if (url == _imagePath && image)
                         image->texture = t;
                 }});
        }
    }
}

} // namespace vr
