/*
 * Loads pictures by address in several separate ways on top of ImageFetch. Element requests store
 * a reference under a key that travels in the request headers, and OnLoadSuccess reads it back to
 * find the element. The Complete overload keeps textures by hash in the shared state.
 * LoadImageToComponentAsync records a RequestObj that its answer marks finished, and the Poll
 * coroutine, begun in Start, later runs the callback. The LoadImageFromUrl coroutines wait for
 * their own answer and cache nothing.
 */
#include "widgets/images/ZAVImageManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "platform/Crypto.h"
#include "widgets/images/ImageFetch.h"

#include <fmt/core.h>

#include <cctype>
#include <vector>

namespace vr {

ENGINE_COMPONENT(ZAVImageManager)

namespace {
constexpr const char* kInvalid = "请检查资源链接是否有效或者参数是否为空......";
} // namespace

// Shared by every manager object and the static requests; one per process.
struct ImageManagerState {
    // A reference may be empty while its key is still pending: the element is gone or has asked
    // for another picture.
    std::map<std::string, engine::Ref<engine::Image>> RequestImageCache;
    std::map<std::string, engine::Ref<engine::RawImage>> RequestRawImageCache;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> RequestTextureCache;
    // Pending polled requests by key, for FreeKey to test against. RequestSuccessCheck holds the
    // same objects in the order Poll walks them, and Poll takes a finished one out of both.
    std::map<std::string, std::shared_ptr<ZAVImageManager::RequestObj>> RequestOverCheck;
    std::vector<std::shared_ptr<ZAVImageManager::RequestObj>> RequestSuccessCheck;
    engine::Ref<ZAVImageManager> instance;
};

namespace {

ImageManagerState& State() {
    return engine::Engine::Current().Service<ImageManagerState>();
}

// The local clock in 100 ns ticks since the start of year 1.
int64_t LocalTicks() {
    int64_t localMs = engine::Time::UtcMilliseconds() +
                      int64_t{engine::Engine::Current().clock().LocalOffsetSeconds()} * 1000;
    // A millisecond is 10000 ticks, and the constant is the number of ticks from year 1 to 1970,
    // where the millisecond count begins.
    return localMs * 10000 + 621355968000000000;
}

// A key no pending request of that kind holds: the address's hash, or with the clock (and, within one
// tick, the next ticks) appended.
template <typename Map> std::string FreeKey(const std::string& url, const Map& pending) {
    std::string key = ZAVImageManagerUtils::ComputeHash(url);
    for (int64_t ticks = LocalTicks(); pending.count(key); ++ticks)
        key = ZAVImageManagerUtils::ComputeHash(url + std::to_string(ticks));
    return key;
}

// OnLoadSuccess is a static function that captures nothing, so these two headers are how it learns
// which waiting element an answer belongs to and in which map to look.
ImageFetch::Options Tagged(const std::string& key, const char* type) {
    ImageFetch::Options o;
    o.headers = {{ZAVImageManager::REQUEST_KEY_TAG, key}, {ZAVImageManager::REQUEST_TAG, type}};
    return o;
}

std::string_view Reason(int status) {
    switch (status) {
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "";
    }
}

// How a request without a picture ended, in the log's words.
void LogFailure(const ImageFetchResult& r) {
    using F = ImageFetchResult::Failure;
    // Tested first because the server did answer here, and the status and answer text describe the
    // failure; the branches below go by the transport error.
    if (r.failure == F::Protocol) {
        engine::Log::Error(fmt::format(
            "Request finished Successfully, but the server sent an error. Status Code: {}-{} Message: {}",
            r.status, Reason(r.status), r.answerText));
    } else if (r.transport == platform::HttpError::Aborted) {
        engine::Log::Error("Request Aborted!");
    } else if (r.transport == platform::HttpError::Timeout) {
        // The error text tells a timeout while connecting from one later in the request.
        engine::Log::Error(r.error.starts_with("Connection") ? "Connection Timed Out!"
                                                             : "Processing the request Timed Out!");
    } else {
        engine::Log::Error("Request Finished with Error! " + r.error + "\nNo Exception");
    }
}

// Needs a texture, as it reads the size without a test; the callers here have checked for a good
// result first.
std::shared_ptr<engine::Sprite> SpriteOf(const std::shared_ptr<engine::Texture2D>& t, engine::Vec2 pivot) {
    return engine::Sprite::Create(t, {0, 0, float(t->width()), float(t->height())}, pivot, 100);
}

} // namespace

std::string ZAVImageManagerUtils::ComputeHash(const std::string& text) {
    // one "?" per character outside ASCII, however many bytes UTF-8 spends on it
    std::string ascii;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            // Counts lead bytes and skips continuation bytes (binary 10xxxxxx): "é" is C3 A9 in
            // UTF-8, so C3 adds one "?" and A9 adds nothing.
            ascii += '?';
        }
    }
    auto hex = platform::crypto::Md5Hex(ascii);
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// Gives two upper-case hex digits per byte, so the byte 0A becomes "0A".
std::string ZAVImageManagerUtils::ByteArrayToString(const std::string& bytes) {
    std::string hex = platform::crypto::ToHex(bytes);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// ---- element requests

namespace {
// Common to sprites and raw images, each with its own pending map. The element is registered
// before the request goes out, so that the answer finds it.
template <typename Element>
void RequestInto(const std::string& url, Element* element,
                 std::map<std::string, engine::Ref<Element>>& pending, const char* type,
                 ImageFetch::Done done) {
    if (url.empty() || !element) {
        engine::Log::Error(kInvalid);
        return;
    }
    // a cell shown again for another address wants its latest picture: an earlier answer still on its way
    // would land after it otherwise, a stale picture on the cell. Its key stays taken until that answer
    // comes, so the answer (a failure clears its key) cannot end a newer request given the same key.
    for (auto& [key, waiting] : pending)
        if (waiting.get() == element)
            waiting = {};
    // If the same element asks for the same address twice, the first key is still taken by its
    // emptied reference, and the second request gets the hash of the address with the clock
    // appended.
    std::string key = FreeKey(url, pending);
    pending[key] = element;
    ImageFetch::Get(url, Tagged(key, type), std::move(done));
}
} // namespace

void ZAVImageManager::LoadImageToComponent(const std::string& url, engine::Image* image) {
    RequestInto(url, image, State().RequestImageCache, TYPE_IMAGE, &ZAVImageManager::OnLoadSuccess);
}

void ZAVImageManager::LoadImageToComponent(const std::string& url, engine::RawImage* image) {
    RequestInto(url, image, State().RequestRawImageCache, TYPE_RAW_IMAGE, &ZAVImageManager::OnLoadSuccess);
}

void ZAVImageManager::OnLoadSuccess(const platform::HttpRequestPtr& request, const ImageFetchResult& result) {
    auto& s = State();
    // A missing header reads as an empty string, which matches neither type, so such an answer
    // changes no element.
    std::string key = request->headers().Get(REQUEST_KEY_TAG).value_or("");
    std::string type = request->headers().Get(REQUEST_TAG).value_or("");
    if (!result.ok()) {
        ClearComponent(key, type);
        if (result.failure == ImageFetchResult::Failure::DataProcessing)
            engine::Log::Error("Request finished Successfully, but the answer is no picture: " +
                               result.error);
        else
            LogFailure(result);
        return;
    }
    if (type == TYPE_RAW_IMAGE) {
        auto it = s.RequestRawImageCache.find(key);
        if (it == s.RequestRawImageCache.end())
            return;
        // An empty reference shows nothing, but its slot is erased all the same, which frees the
        // key for later requests.
        if (it->second)
            it->second->texture = result.texture;
        s.RequestRawImageCache.erase(it);
    } else if (type == TYPE_IMAGE) {
        auto it = s.RequestImageCache.find(key);
        if (it == s.RequestImageCache.end())
            return;
        if (it->second)
            it->second->sprite = SpriteOf(result.texture, {1, 1});
        s.RequestImageCache.erase(it);
    }
}

// Each kind keeps its own waiting list, and a sprite's and a raw image's request for one address can
// hold the same key: a failure ends only the request of its own kind.
void ZAVImageManager::ClearComponent(const std::string& key, const std::string& type) {
    if (type == TYPE_IMAGE)
        State().RequestImageCache.erase(key);
    else if (type == TYPE_RAW_IMAGE)
        State().RequestRawImageCache.erase(key);
}

// ---- texture requests

void ZAVImageManager::LoadImageToComponent(const std::string& url, Complete complete) {
    // Uses the plain hash, not FreeKey, because here the key names a kept picture and not a
    // pending request.
    std::string key = ZAVImageManagerUtils::ComputeHash(url);
    auto& cache = State().RequestTextureCache;
    if (auto it = cache.find(key); it != cache.end()) {
        // On a hit complete runs before this call returns. After a failed download it is not
        // called; the failure is just logged.
        if (complete)
            complete(it->second);
        return;
    }
    ImageFetch::Get(url, Tagged(key, TYPE_IMAGE),
                    [key, complete](const platform::HttpRequestPtr&, const ImageFetchResult& result) {
                        // only a picture is kept: an error page would stand for the address for good
                        if (!result.ok()) {
                            engine::Log::Error("[ZAVImageManager]: no picture for the request " + key + ": " +
                                               result.error);
                            return;
                        }
                        // Two requests for one address that overlap both download it; emplace
                        // keeps the first texture, while each complete gets its own.
                        State().RequestTextureCache.emplace(key, result.texture);
                        if (complete)
                            complete(result.texture);
                    });
}

// ---- the polled variant

ZAVImageManager* ZAVImageManager::GetInstance() {
    auto& s = State();
    // Also true after the manager object has been destroyed, in which case a new one is made.
    if (!s.instance)
        s.instance = engine::SceneObject::Create("ZAVImageManager")->AddComponent<ZAVImageManager>();
    return s.instance.get();
}

void ZAVImageManager::Start() {
    StartCoroutine(Poll());
}

// Unlike the Complete overload, the callback also hears of a failure, with a null texture. A
// cached picture is delivered at once, while a download's answer waits for Poll.
void ZAVImageManager::LoadImageToComponentAsync(const std::string& url, Loaded callback) {
    if (url.empty()) {
        engine::Log::Error(kInvalid);
        return;
    }
    if (!callback) {
        engine::Log::Error("callback为空......");
        return;
    }
    if (auto it = texture2DCaches.find(url); it != texture2DCaches.end()) {
        callback(url, it->second);
        return;
    }
    auto& s = State();
    auto entry = std::make_shared<RequestObj>();
    // Two pending requests for one address need different keys, or the second would replace the
    // first in RequestOverCheck.
    entry->key = FreeKey(url, s.RequestOverCheck);
    entry->callback = std::move(callback);
    s.RequestOverCheck[entry->key] = entry;
    s.RequestSuccessCheck.push_back(entry);
    // The two shared lists own the entry; the answer holds it weakly and is ignored once the entry
    // has left them.
    std::weak_ptr<RequestObj> weak = entry;
    entry->url = url;
    ImageFetch::Get(url, Tagged(entry->key, TYPE_IMAGE),
                    [weak](const platform::HttpRequestPtr&, const ImageFetchResult& result) {
                        if (auto e = weak.lock()) {
                            // The response is stored before the flag is set, because Poll takes
                            // isfinished as the sign that it is there.
                            e->response = std::make_shared<ImageFetchResult>(result);
                            e->isfinished = true;
                        }
                    });
}

// Looks at one entry per frame, so several finished requests are delivered over several frames.
// With A, B and C waiting and B finished, A moves the index to 1, the next frame removes B and
// leaves the index at 1, and the frame after looks at C.
engine::Coroutine ZAVImageManager::Poll() {
    size_t index = 0;
    for (;;) {
        co_await engine::EndOfFrame{};
        auto& list = State().RequestSuccessCheck;
        if (list.empty())
            continue;
        // Wraps round after the last entry, and also when a removal at the end has left the index
        // past the list.
        if (index >= list.size())
            index = 0;
        // Holds the entry by value, so it outlives its removal from both lists below.
        auto entry = list[index];
        if (!entry->isfinished) {
            ++index;
            continue;
        }
        State().RequestOverCheck.erase(entry->key);
        // Removed before the callback runs, since a callback may start new requests that append to
        // this same list.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        OnLoadSuccessCallBack(*entry);
    }
}

void ZAVImageManager::OnLoadSuccessCallBack(const RequestObj& entry) {
    const std::string& url = entry.url;
    bool picture = entry.response && entry.response->ok();
    if (entry.response && !picture)
        LogFailure(*entry.response);
    auto texture = picture ? entry.response->texture : nullptr;
    // a handler whose owner is gone hears nothing; the picture is kept all the same
    if (entry.callback)
        entry.callback(url, texture);
    // When two requests for one address have both been answered, the first picture stays.
    if (texture)
        texture2DCaches.emplace(url, texture);
}

// Passes the request and the result on as they come, failures included; nothing is cached or
// logged here.
void ZAVImageManager::LoadImage(const std::string& url, Finished finish) {
    ImageFetch::Options o;
    o.headers = {{"TargetInfo", "qpl-pi-o-2577"}};
    ImageFetch::Get(url, o, [finish](const platform::HttpRequestPtr& r, const ImageFetchResult& result) {
        if (finish)
            finish(r, result);
    });
}

// ---- routines

namespace {
// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
engine::Coroutine FetchThen(std::string url,
                            std::function<void(const std::shared_ptr<engine::Texture2D>&)> show) {
    // The outer pointer is a box shared by the callback and the coroutine; the inner one stays
    // null until the answer is in, which is what the wait below tests.
    auto done = std::make_shared<std::shared_ptr<ImageFetchResult>>();
    ImageFetch::Get(url, {}, [done](const platform::HttpRequestPtr&, const ImageFetchResult& result) {
        *done = std::make_shared<ImageFetchResult>(result);
    });
    // Kept out of the co_await expression: GCC 12 mishandles temporaries there.
    engine::Until answered([done] { return *done != nullptr; });
    co_await answered;
    // A failure leaves the element's present picture alone, and show is not called.
    if ((*done)->ok())
        show((*done)->texture);
    else
        engine::Log::Error("图片下载出错 " + (*done)->error);
}
} // namespace

// Not a coroutine itself: it returns the one made by FetchThen, whose handler tests the image
// again because it may be gone by the time the picture arrives.
engine::Coroutine ZAVImageManager::LoadImageFromUrl(std::string url, engine::Ref<engine::RawImage> image) {
    return FetchThen(std::move(url), [image](const std::shared_ptr<engine::Texture2D>& t) {
        if (image)
            image->texture = t;
    });
}

engine::Coroutine ZAVImageManager::LoadImageFromUrl(std::string url, engine::Ref<ZAVRawImageRadius> image) {
    // The placeholder shows while the picture loads, and stays if the download fails.
    if (auto placeholder = engine::Resources::LoadSprite("default_photos"); placeholder && image)
        image->texture = placeholder->texture;
    if (url.empty())
        co_await engine::NextFrame{};
    // the rounded element stretches the whole texture over itself: what a centred sprite of all of it shows
    auto fetch = FetchThen(std::move(url), [image](const std::shared_ptr<engine::Texture2D>& t) {
        if (image)
            image->texture = t;
    });
    co_await std::move(fetch);
}

engine::Coroutine ZAVImageManager::LoadImageFromUrl(std::string url, engine::Ref<engine::Image> image) {
    return FetchThen(std::move(url), [image](const std::shared_ptr<engine::Texture2D>& t) {
        if (image)
            image->sprite = SpriteOf(t, {1, 1});
    });
}

} // namespace vr
