/*
 * Fetches pictures by address and hands them to the handlers waiting on one entry object per
 * address. A request first looks for a held asset; failing that, its handler joins the entry's
 * endCall list, and a new entry is queued. CheckNewTask moves entries from waiting to loading,
 * StartDownload picks the disk copy or the network, and Downloaded leads through DownloadEnded to
 * RunEndCalls, whose handlers return what to cache. LoadCover bypasses the queue and reads local
 * covers in a coroutine. The map and the three lists are shared by all entries, while Update
 * handles retries and expiry.
 */
#include "widgets/images/NetTexture.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shell/services/Util.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/ImageFetch.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace vr {

ENGINE_COMPONENT(NetTexture)

namespace {

constexpr const char* kRootName = "NetTextures";

struct NetTextureState {
    // Keyed by Key(url), which is also the name of the entry's scene object: Drop and OnDestroy
    // find their map slot by that name, so renaming the object would leave a stale slot behind.
    std::map<std::string, engine::Ref<NetTexture>> downloadMap;
    std::vector<engine::Ref<NetTexture>> loadingList;
    // Entries whose answer is in and is being decoded: no longer a transfer, but still held in memory.
    std::vector<engine::Ref<NetTexture>> decodingList;
    std::deque<engine::Ref<NetTexture>> waitLoadingList;
};

NetTextureState& State() {
    return engine::Engine::Current().Service<NetTextureState>();
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

engine::SceneObject* Root() {
    if (auto* root = engine::SceneObject::Find(kRootName))
        return root;
    auto* root = engine::SceneObject::Create(kRootName);
    engine::DontDestroyOnLoad(root);
    return root;
}

// References whose object is gone are swept out along with the given entry; passing null does the
// sweep alone.
void Remove(std::vector<engine::Ref<NetTexture>>& list, const NetTexture* entry) {
    std::erase_if(list, [entry](const engine::Ref<NetTexture>& r) { return !r || r.get() == entry; });
}

} // namespace

std::string NetTexture::Key(const std::string& url) {
    return Util::md5(url);
}

std::filesystem::path NetTexture::LocalPath(const std::string& url) {
    return std::filesystem::path(engine::Application::persistentDataPath()) / (Key(url) + ".png");
}

NetTexture* NetTexture::Find(const std::string& url) {
    auto& map = State().downloadMap;
    auto it = map.find(Key(url));
    return it == map.end() ? nullptr : it->second.get();
}

void NetTexture::Forget(const std::string& url) {
    std::error_code ec;
    // The error_code overload keeps a missing or locked file from throwing.
    std::filesystem::remove(LocalPath(url), ec);
    NetTexture* entry = Find(url);
    // An entry without an asset may still be on its way, and one with handlers still owes them an
    // answer, so neither is dropped here.
    if (entry && entry->hasAsset() && entry->endCall.empty())
        entry->Drop();
}

std::shared_ptr<engine::Sprite>
NetTexture::GetSpriteWithTexture(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture)
        return nullptr;
    return engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f}, 100);
}

NetTexture::CachedAsset NetTexture::Asset() {
    // Restarts the idle time that Update measures against MAX_CACHE_TIME.
    lastUseTime = Now();
    return asset;
}

void NetTexture::SetAsset(CachedAsset value) {
    asset = std::move(value);
    if (!asset.empty())
        lastUseTime = Now();
}

// ---- requests

NetTexture::Handler NetTexture::ShowIn(engine::RawImage* image) {
    // The image may be destroyed while the download runs; the reference then tests false and the
    // texture is still handed back for caching. Without a picture the returned asset is empty, and
    // RunEndCalls stores nothing.
    engine::Ref<engine::RawImage> target(image);
    return [target](const std::shared_ptr<engine::Texture2D>& texture) -> CachedAsset {
        if (texture && target)
            target->texture = texture;
        return {texture, nullptr};
    };
}

// Whoever gets a non-null entry has to start its fetch. Null means that the handler has joined an
// entry that already exists, where a second start would fetch the same picture twice.
NetTexture* NetTexture::Request(const std::string& url, Handler handler) {
    bool isNew = false;
    NetTexture* entry = CheckNetWorkObj(Key(url), isNew);
    entry->AddEndCall(std::move(handler));
    return isNew ? entry : nullptr;
}

void NetTexture::Download(const std::string& url, Handler handler) {
    if (NetTexture* fresh = Request(url, std::move(handler))) {
        // The address must be set before CheckNetWork, which may start this entry at once, and
        // StartDownload reads it.
        fresh->url = url;
        CheckNetWork(fresh);
    }
}

void NetTexture::Create(engine::RawImage* image, const std::string& url) {
    if (!image) {
        engine::Log::Error("[NetTexture Create] RawImage " + url);
        return;
    }
    if (!url.empty() && !LoadFromCache(image, url))
        Download(url, ShowIn(image));
}

void NetTexture::Create(engine::Image* image, const std::string& url) {
    if (!image) {
        engine::Log::Error("[NetTexture Create] Image " + url);
        return;
    }
    if (url.empty() || LoadFromCache(image, url))
        return;
    engine::Ref<engine::Image> target(image);
    Download(url, [target](const std::shared_ptr<engine::Texture2D>& texture) -> CachedAsset {
        // A null texture gives a null sprite, so a failed request leaves the image as it is and
        // caches nothing.
        auto sprite = GetSpriteWithTexture(texture);
        if (sprite && target)
            target->sprite = sprite;
        return {nullptr, sprite};
    });
}

void NetTexture::GetTexture2D(const std::string& url, Success success, Failure failure) {
    if (url.empty()) {
        if (failure)
            failure();
        return;
    }
    // On a cache hit success runs before this call returns; otherwise it runs when the download
    // ends.
    if (LoadTexture2DFromCache(url, success))
        return;
    Download(url, [url, success](const std::shared_ptr<engine::Texture2D>& texture) -> CachedAsset {
        // the picture is cached even when whoever asked is gone
        if (texture && success)
            success(url, texture);
        return {texture, nullptr};
    });
}

void NetTexture::LoadCover(const std::string& path, engine::RawImage* image, bool isVideo) {
    if (!image) {
        engine::Log::Error("[NetTexture LoadCover] " + path);
        return;
    }
    if (path.empty() || LoadFromCache(image, path))
        return;
    if (NetTexture* fresh = Request(path, ShowIn(image)))
        fresh->LoadVideoCoverAysn(path, isVideo);
}

// ---- memory

bool NetTexture::LoadFromCache(engine::RawImage* image, const std::string& url) {
    NetTexture* entry = Find(url);
    if (!entry || !entry->hasAsset())
        return false;
    // Texture2D() falls back to the sprite's texture, so a raw image can also use an entry that
    // was cached as a sprite.
    image->texture = entry->Asset().Texture2D();
    return true;
}

bool NetTexture::LoadFromCache(engine::Image* image, const std::string& url) {
    NetTexture* entry = Find(url);
    if (!entry || !entry->hasAsset())
        return false;
    CachedAsset cached = entry->Asset();
    if (!cached.sprite) {
        // Image elements want sprites: the texture is converted once and the sprite kept in its place.
        cached = {nullptr, GetSpriteWithTexture(cached.texture)};
        entry->SetAsset(cached);
    }
    image->sprite = cached.sprite;
    return true;
}

bool NetTexture::LoadTexture2DFromCache(const std::string& url, const Success& success) {
    NetTexture* entry = Find(url);
    if (!entry || !entry->hasAsset())
        return false;
    auto texture = entry->Asset().Texture2D();
    if (success)
        success(url, texture);
    return true;
}

// ---- queue

NetTexture* NetTexture::CheckNetWorkObj(const std::string& key, bool& isNew) {
    auto& map = State().downloadMap;
    auto it = map.find(key);
    // A slot whose object has been destroyed counts as free and is overwritten below.
    if (it != map.end() && it->second) {
        isNew = false;
        return it->second.get();
    }
    isNew = true;
    auto* entry = engine::SceneObject::Create(key, Root())->AddComponent<NetTexture>();
    map[key] = entry;
    return entry;
}

void NetTexture::CheckNetWork(NetTexture* entry) {
    State().waitLoadingList.push_back(entry);
    CheckNewTask();
}

// Starts at most one entry per call, so it is called whenever an entry is queued or a place comes
// free. Both limits must hold: with 4 transfers and 11 answers in decoding the sum is 15,
// kMaxHeld, and nothing starts although a transfer slot is free; with 4 and 10 the next one goes.
void NetTexture::CheckNewTask() {
    auto& s = State();
    // Entries destroyed in the meantime would otherwise go on occupying places.
    Remove(s.loadingList, nullptr);
    Remove(s.decodingList, nullptr);
    while (!s.waitLoadingList.empty() && !s.waitLoadingList.front())
        s.waitLoadingList.pop_front();
    if (s.loadingList.size() >= MAX_LOADING_COUNT ||
        s.loadingList.size() + s.decodingList.size() >= kMaxHeld || s.waitLoadingList.empty())
        return;
    engine::Ref<NetTexture> next = s.waitLoadingList.front();
    s.waitLoadingList.pop_front();
    // Listed before it starts, so that Answered and DownloadEnded find it to take off however soon
    // they are called.
    s.loadingList.push_back(next);
    next->StartDownload();
}

void NetTexture::StartDownload() {
    auto copy = LocalPath(url);
    std::error_code ec;
    // Any file system error reads as "no copy", and the picture comes from the network.
    bool haveCopy = std::filesystem::is_regular_file(copy, ec);
    DownloadTex(haveCopy ? copy.string() : url, haveCopy);
}

void NetTexture::DownloadTex(const std::string& source, bool fromCopy) {
    engine::Log::Info("开始下载图片：" + (fromCopy ? "file://" + source : source));
    // The answer may come after the entry has been destroyed; the callbacks below then do nothing.
    engine::Ref<NetTexture> self(this);
    if (fromCopy) {
        // Reading a copy has no separate "answered" step, so the entry keeps its transfer slot
        // until DownloadEnded.
        ImageFetch::ReadAsync(source, [self, source](ImageFetchResult result) {
            if (self)
                self->Downloaded(source, true, std::move(result));
        });
        return;
    }
    ImageFetch::Options options;
    // The slot goes to the next waiting entry as soon as the transfer is over, in this frame, rather than
    // a frame later once the picture is decoded.
    options.answered = [self] {
        if (self)
            self->Answered();
    };
    m_request = ImageFetch::Get(source, options,
                                [self, source](const platform::HttpRequestPtr&, ImageFetchResult result) {
                                    if (self)
                                        self->Downloaded(source, false, std::move(result));
                                });
}

void NetTexture::Answered() {
    auto& s = State();
    // The entry changes lists before the check: the sum held stays the same while one transfer
    // slot comes free.
    Remove(s.loadingList, this);
    s.decodingList.push_back(this);
    CheckNewTask();
}

void NetTexture::Downloaded(const std::string& source, bool fromCopy, ImageFetchResult result) {
    // Cleared first because the fallback from a broken copy stores a new request here.
    m_request.reset();
    if (result.ok()) {
        // A picture that was read from its copy is not written back.
        if (!fromCopy)
            SaveLocal(url, *result.texture, result.encoded);
        DownloadEnded(result.texture, false);
        return;
    }
    if (fromCopy) {
        // A copy that no longer decodes is worth nothing: it goes, and the picture comes from the network.
        engine::Log::Warning("[NetTexture]: dropping the broken copy " + source + ": " + result.error);
        std::error_code ec;
        std::filesystem::remove(source, ec);
        // The entry stays in loadingList and goes straight to the network in the same slot, and
        // the bad copy does not count as an attempt.
        DownloadTex(url, false);
        return;
    }
    engine::Log::Error(
        fmt::format("下载图片失败：{}, {}", ImageFetchResult::FailureName(result.failure), result.error));
    ++m_attempts;
    // With kMaxAttempts at 4, the first three retryable failures wait 1, 2 and 4 seconds (1 * 2^0,
    // 2^1, 2^2) and the fourth gives up. A failure that is not retryable gives up at once.
    bool retry = result.retryable() && m_attempts < kMaxAttempts;
    if (retry)
        m_retryAt = engine::Time::realtimeSinceStartup() + kFirstRetryDelay * std::pow(2.0, m_attempts - 1);
    else
        engine::Log::Error(fmt::format("[NetTexture]: giving up on {} after {} attempt(s)", url, m_attempts));
    DownloadEnded(nullptr, !retry);
}

// Frees the entry's place and lets the next one start before the handlers run, so slow handlers do
// not hold up the queue. While a retry is due the entry stays in the map with its handlers, and
// new requests for the address join them.
void NetTexture::DownloadEnded(std::shared_ptr<engine::Texture2D> texture, bool givenUp) {
    Remove(State().loadingList, this);
    Remove(State().decodingList, this);
    engine::Ref<NetTexture> self(this);
    CheckNewTask();
    if (!self)
        return;
    if (!texture) {
        // An address given up on leaves the map, so that a later request starts afresh.
        if (givenUp)
            Drop();
        return;
    }
    m_attempts = 0;
    RunEndCalls(texture);
}

void NetTexture::RunEndCalls(const std::shared_ptr<engine::Texture2D>& texture) {
    // The handlers are moved out first: one that requests the same address again then appends to
    // the emptied endCall instead of to the vector being walked.
    auto handlers = std::move(endCall);
    endCall.clear();
    engine::Ref<NetTexture> self(this);
    for (auto& handler : handlers) {
        CachedAsset stored = handler(texture);
        // The last non-empty asset wins: a raw image's texture followed by an image's sprite
        // leaves the sprite cached. The entry is tested each time because a handler may destroy
        // it.
        if (self && !stored.empty())
            self->SetAsset(std::move(stored));
    }
}

void NetTexture::SaveLocal(const std::string& url, const engine::Texture2D& texture,
                           const std::string& encoded) {
    ImageFetch::SaveCopyAsync(LocalPath(url), texture, encoded, url);
}

// ---- local covers

void NetTexture::LoadVideoCoverAysn(const std::string& path, bool isVideo) {
    engine::Log::Info("加载封面：" + path);
    auto task = StartCoverRead(path, isVideo, isVideo ? 256 : 600, !isVideo);
    engine::Ref<NetTexture> self(this);
    // This entry is in none of the lists, so it takes no download slot, and a failed read is not
    // retried.
    StartCoroutine(AwaitCover(task, [self, path](const platform::GalleryTask& done) {
        if (!self)
            return;
        auto texture = done.result();
        if (done.IsFaulted())
            engine::Log::Error("[NetTexture LoadCover]: " + path + ": " + done.error());
        else
            SaveLocal(path, *texture, {});
        // The map slot goes before the handlers hear of the failure, so one that asks for the path
        // again gets a new entry.
        if (!texture)
            self->Drop();
        self->RunEndCalls(texture);
    }));
}

// ---- lifetime

void NetTexture::Update() {
    double now = engine::Time::realtimeSinceStartup();
    if (m_retryAt >= 0 && now >= m_retryAt) {
        // A negative time means that no retry is due; resetting it keeps the entry from being
        // queued again on the next frame.
        m_retryAt = -1;
        CheckNetWork(this);
        return;
    }
    // An asset not read for 300 seconds takes its entry along; the PNG copy stays on disk and
    // serves the next request.
    if (hasAsset() && lastUseTime != -1 && now - lastUseTime >= MAX_CACHE_TIME) {
        asset = {};
        Drop();
    }
}

void NetTexture::Drop() {
    auto& map = State().downloadMap;
    auto it = map.find(sceneObject()->name());
    // The slot may by now belong to a newer entry for the same address, which must stay.
    if (it != map.end() && it->second.get() == this)
        map.erase(it);
    engine::Destroy(sceneObject());
}

void NetTexture::OnDestroy() {
    ImageFetch::Cancel(m_request);
    m_request.reset();
    // During shutdown there may be no current engine left, and State() needs one.
    if (!engine::Engine::HasCurrent())
        return;
    auto& s = State();
    Remove(s.loadingList, this);
    Remove(s.decodingList, this);
    std::erase_if(s.waitLoadingList, [this](const engine::Ref<NetTexture>& r) { return r.get() == this; });
    auto it = s.downloadMap.find(sceneObject()->name());
    if (it != s.downloadMap.end() && it->second.get() == this)
        s.downloadMap.erase(it);
}

} // namespace vr
