// The queue of gift-effect clips of a live room: one plays at a time, in arrival order. An effect is fetched
// once per process from the app's own server as plain media (a clip or a picture, checked by its bytes) and
// shown on a raw image; nothing fetched is ever run or instantiated as a template.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class VideoPlayerHelper final : public engine::Component {
public:
    enum class MediaKind { None, Clip, Picture };
    static constexpr size_t kMaxEffectBytes = size_t{8} << 20;
    static constexpr double kStuckSeconds = 0.5;
    static constexpr double kPictureSeconds = 2;

    // Why an effect address is refused, or none: https (plain http only on a loopback host) to the host of
    // the configured API root, a picture or clip by its extension.
    static std::optional<std::string> CheckAddress(const std::string& address, const std::string& apiRoot);
    // What the first bytes of a fetched effect are.
    static MediaKind Sniff(const std::string& bytes);

    void Add(const std::string& address);
    void PlayNextVideo();
    void CacheVideo();
    void PlayEnd();
    void Clear();

    std::deque<std::string> playList;
    std::optional<std::string> currentUrl;
    engine::Ref<engine::video::VideoPlayer> video;
    engine::Ref<engine::RawImage> effect;
    int64_t lastFrame{-1};
    double lastUpdateTime{0};
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> cacheMap;
    // Fetched effects by address, for the life of the process: the local file and its kind.
    struct Fetched {
        std::string path;
        MediaKind kind{MediaKind::None};
    };
    static std::map<std::string, Fetched>& assetCacheMap();

    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<VideoPlayerHelper>&) {}

private:
    void LoadVideo(const std::string& address);
    void SetVideo(engine::SceneObject* object);
    engine::SceneObject* MakeEffectObject(const std::string& address);
    void ShowFrame();

    engine::Ref<engine::SceneObject> m_current;
    unsigned m_serial{0};
    double m_pictureUntil{0};
    uint64_t m_shownSerial{0};
};

} // namespace vr
