// The shared loader of remote pictures (covers, head images, gift icons, photos) and of local covers: a
// memory map by the MD5 of the address, at most 5 downloads at once, a PNG copy of every downloaded picture
// in the persistent data folder, and one download per address however many elements wait for it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "widgets/images/ImageFetch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class NetTexture final : public engine::Component {
public:
    // Owned handlers are dropped, unheard, once their owner is gone.
    using Success = engine::Delegate<void(const std::string& url, const std::shared_ptr<engine::Texture2D>&)>;
    using Failure = engine::Delegate<void()>;

    static constexpr int MAX_LOADING_COUNT = 5;
    // Pictures in hand at once: transfers, and answers that are in and wait for their decoding. Only
    // transfers count against MAX_LOADING_COUNT, so that the next one starts when an answer lands; this
    // keeps a slow decoder from piling up answers in memory.
    static constexpr size_t kMaxHeld = 3 * MAX_LOADING_COUNT;
    static constexpr float MAX_CACHE_TIME = 300;
    // A failing address is tried this often in all, the waits between tries doubling from the first.
    static constexpr int kMaxAttempts = 4;
    static constexpr double kFirstRetryDelay = 1;

    static void Create(engine::RawImage* image, const std::string& url);
    static void Create(engine::Image* image, const std::string& url);
    static void GetTexture2D(const std::string& url, Success success, Failure failure = {});
    static void LoadCover(const std::string& path, engine::RawImage* image, bool isVideo);
    static std::shared_ptr<engine::Sprite>
    GetSpriteWithTexture(const std::shared_ptr<engine::Texture2D>& texture);

    // The memory key of an address, and the file of its PNG copy.
    static std::string Key(const std::string& url);
    static std::filesystem::path LocalPath(const std::string& url);
    // The entry of an address, or null.
    static NetTexture* Find(const std::string& url);
    // Drops the kept picture of an address and its PNG copy, so the next request fetches it again (a
    // picture that changed behind the same address). A download under way goes on.
    static void Forget(const std::string& url);

    // The cached picture: a texture or a sprite. Reading it counts as a use.
    struct CachedAsset {
        std::shared_ptr<engine::Texture2D> texture;
        std::shared_ptr<engine::Sprite> sprite;
        bool empty() const { return !texture && !sprite; }
        std::shared_ptr<engine::Texture2D> Texture2D() const {
            return texture ? texture : sprite ? sprite->texture : nullptr;
        }
    };
    // What a request does with the picture (null when there is none); it hands back what to cache.
    using Handler = std::function<CachedAsset(const std::shared_ptr<engine::Texture2D>&)>;

    CachedAsset Asset();
    void SetAsset(CachedAsset asset);
    bool hasAsset() const { return !asset.empty(); }

    std::string url;
    std::vector<Handler> endCall;
    CachedAsset asset;
    float lastUseTime{-1};

    void Update() override;
    void OnDestroy() override;

private:
    static bool LoadFromCache(engine::RawImage* image, const std::string& url);
    static bool LoadFromCache(engine::Image* image, const std::string& url);
    static bool LoadTexture2DFromCache(const std::string& url, const Success& success);
    static Handler ShowIn(engine::RawImage* image);
    // Adds the handler to the entry of the address; returns the entry when it is new.
    static NetTexture* Request(const std::string& url, Handler handler);
    static void Download(const std::string& url, Handler handler);
    static NetTexture* CheckNetWorkObj(const std::string& key, bool& isNew);
    static void CheckNetWork(NetTexture* entry);
    static void CheckNewTask();
    static void SaveLocal(const std::string& url, const engine::Texture2D& texture,
                          const std::string& encoded);

    void AddEndCall(Handler handler) { endCall.push_back(std::move(handler)); }
    void StartDownload();
    void DownloadTex(const std::string& source, bool fromCopy);
    void Answered();
    void Downloaded(const std::string& source, bool fromCopy, ImageFetchResult result);
    void RunEndCalls(const std::shared_ptr<engine::Texture2D>& texture);
    void DownloadEnded(std::shared_ptr<engine::Texture2D> texture, bool givenUp);
    void LoadVideoCoverAysn(const std::string& path, bool isVideo);
    void Drop();

    ImageFetch::Pending m_request;
    int m_attempts{0};
    double m_retryAt{-1};
};

} // namespace vr
