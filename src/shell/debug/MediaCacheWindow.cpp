/*
 * Lists the streams in the player's cache and shows how far each has come. Refresh, run on every
 * enable and on each CACHE_MEDIA_ITEM event, appends streams with new keys to m_items and tells
 * the grid the new count. The grid asks the callback set in Awake for a cell per index, and Fill
 * ties that cell to its item. From then on the cell polls the player itself in Update, so progress
 * moves without another Refresh.
 */
#include "shell/debug/MediaCacheWindow.h"

#include "engine/core/Log.h"
#include "player/core/MediaController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(MediaCacheItemCell)
ENGINE_COMPONENT(MediaCacheWindow)

namespace {
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}
std::string Percent(float progress) {
    // At most six significant digits are shown: 0.5 gives "50%", one third gives "33.3333%".
    return fmt::format("{:g}%", progress * 100);
}
} // namespace

void MediaCacheItemCell::Fill(const std::shared_ptr<MediaItem>& item) {
    if (!item) {
        engine::Log::Error("[Media Cache]: Item Info is Null");
        return;
    }
    m_item = item;
    SetText(WorkName, item->workId);
    // m_coverUrl has to be set before the request goes out, as the callback compares the arriving
    // url with it.
    m_coverUrl = ZAVCommonImageUnit::GetImageUrl(item->cover, ZAVCommonImageUnit::ImageSizeEnum::SMALL);
    NetTexture::GetTexture2D(
        m_coverUrl, {this, [this](const std::string& url, const std::shared_ptr<engine::Texture2D>& picture) {
                         // a cell filled again meanwhile shows its new work's cover, not this one
                         if (url == m_coverUrl && WorkCover)
                             WorkCover->texture = picture;
                     }});
}

void MediaCacheItemCell::ShowStatus(engine::video::CacheStatus status, float progress) {
    using engine::video::CacheStatus;
    const char* state = nullptr;
    switch (status) {
    case CacheStatus::NotCached:
        SetText(ProgressText, "未开始");
        return;
    case CacheStatus::Cached:
        SetText(ProgressText, "完成");
        SetText(BFBText, "100%");
        if (SliderBar)
            SliderBar->SetValueWithoutNotify(1);
        return;
    case CacheStatus::Caching:
        state = "进行中...";
        break;
    case CacheStatus::Failed:
        state = "失败";
        break;
    case CacheStatus::Paused:
        state = "暂停";
        break;
    default:
        return;
    }
    SetText(ProgressText, state);
    SetText(BFBText, Percent(progress));
    if (SliderBar)
        SliderBar->SetValueWithoutNotify(progress);
}

void MediaCacheItemCell::Update() {
    if (!m_item)
        return;
    auto* player = MediaController::Instance();
    if (!player)
        return;
    // Starts at 0, so ShowStatus gets a defined value even if the call below leaves it untouched.
    float progress = 0;
    auto status = player->GetCachedMediaStatus(m_item->mediaPath.path, &progress);
    ShowStatus(status, progress);
}

void MediaCacheWindow::ShowWindow() {
    if (auto* form = UIManager::GetInstance()->CreateUiForm(kitformPath))
        form->Push();
}

void MediaCacheWindow::Awake() {
    if (!gridView)
        return;
    // The grid starts with no items; Refresh raises the count later.
    gridView->InitGridView(0, [this](RecyclingGridView& grid, int index) -> engine::SceneObject* {
        auto* object = grid.NewListViewItem(kCellTemplate);
        if (!object)
            return nullptr;
        if (index >= 0 && index < int(m_items.size()))
            if (auto* cell = object->GetComponent<MediaCacheItemCell>())
                cell->Fill(m_items[size_t(index)].second);
        return object;
    });
    if (closeBtn)
        closeBtn->onClick.Add(this, [this] { CloseUIForm(); });
}

void MediaCacheWindow::OnEnable() {
    // The form can be enabled many times, but a second registration would run Refresh twice per
    // event.
    if (!m_listening) {
        m_listening = true;
        EventDispatcher::Instance().addEventListener(EventName::CACHE_MEDIA_ITEM, this,
                                                     &MediaCacheWindow::OnCacheMediaItem);
    }
    Refresh();
}

void MediaCacheWindow::OnCacheMediaItem(const std::any&) {
    Refresh();
}

void MediaCacheWindow::Refresh() {
    auto* player = MediaController::Instance();
    if (!player)
        return;
    // The insert reports true just for a key not seen before, so a stream met again adds no row.
    // Rows are only appended, which keeps each index pointing at the same stream.
    if (auto nodes = player->GetAllWorkItemsCache())
        for (const auto& node : *nodes)
            if (m_known.insert(node.Key).second)
                m_items.emplace_back(node.Key, node.VideoData);
    if (m_items.empty() || !gridView)
        return;
    gridView->SetListItemCount(int(m_items.size()));
    gridView->RefreshAllShownItem();
}

} // namespace vr
