// The developer's view of the player's stream cache: every stream the player cached while the form was
// open, with its cover, its work id and how far its caching has come.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/MediaCache.h"
#include "player/core/MediaItem.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"

#include <any>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vr {

class MediaCacheItemCell final : public engine::Component {
public:
    engine::Ref<engine::RawImage> WorkCover;
    engine::Ref<engine::Text> WorkName, BFBText, ProgressText;
    engine::Ref<engine::Slider> SliderBar;

    void Fill(const std::shared_ptr<MediaItem>& item);
    // What the cell shows for a state of the cache and its progress (0..1).
    void ShowStatus(engine::video::CacheStatus status, float progress);
    const std::shared_ptr<MediaItem>& item() const { return m_item; }
    const std::string& coverUrl() const { return m_coverUrl; }

    void Update() override;
    static void Describe(engine::TypeBuilder<MediaCacheItemCell>& b) {
        b.Field("WorkCover", &MediaCacheItemCell::WorkCover)
            .Field("WorkName", &MediaCacheItemCell::WorkName)
            .Field("BFBText", &MediaCacheItemCell::BFBText)
            .Field("ProgressText", &MediaCacheItemCell::ProgressText)
            .Field("SliderBar", &MediaCacheItemCell::SliderBar);
    }

private:
    std::shared_ptr<MediaItem> m_item;
    std::string m_coverUrl;
};

class MediaCacheWindow final : public BaseUIForm {
public:
    static constexpr const char* kitformPath = "VESK/Debug/MediaCache/MediaCacheWindow";
    static constexpr const char* kCellTemplate = "ItemCell";

    static void ShowWindow();

    engine::Ref<RecyclingGridView> gridView;
    engine::Ref<engine::Button> closeBtn;

    // Takes in the streams of the player's cache not listed yet; a stream once listed stays.
    void Refresh();
    const std::vector<std::pair<std::string, std::shared_ptr<MediaItem>>>& listed() const { return m_items; }

    void Awake() override;
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<MediaCacheWindow>& b) {
        DescribeForm(b);
        b.Field("gridView", &MediaCacheWindow::gridView).Field("closeBtn", &MediaCacheWindow::closeBtn);
    }

private:
    void OnCacheMediaItem(const std::any&);

    std::vector<std::pair<std::string, std::shared_ptr<MediaItem>>> m_items;
    std::set<std::string> m_known;
    bool m_listening{false};
};

} // namespace vr
