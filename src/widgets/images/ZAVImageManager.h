// The older downloader of pictures straight into elements, without disk cache. Pending requests are
// kept in shared maps under a request key that also travels as a request header, so that one completion
// handler finds the element that asked.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "platform/Http.h"
#include "widgets/images/ZAVRawImageRadius.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vr {

struct ImageFetchResult;

class ZAVImageManagerUtils final {
public:
    // MD5 of the text's ASCII bytes (anything else counts as "?"), in upper-case hex.
    static std::string ComputeHash(const std::string& text);
    static std::string ByteArrayToString(const std::string& bytes);
};

class ZAVImageManager final : public engine::Component {
public:
    static constexpr const char* REQUEST_KEY_TAG = "_requestKeyTag";
    static constexpr const char* REQUEST_TAG = "_requestTag";
    static constexpr const char* TYPE_IMAGE = "_image";
    static constexpr const char* TYPE_RAW_IMAGE = "_rawImage";

    // Owned handlers are dropped, unheard, once their owner is gone.
    using Complete = engine::Delegate<void(const std::shared_ptr<engine::Texture2D>&)>;
    using Loaded = engine::Delegate<void(const std::string& url, const std::shared_ptr<engine::Texture2D>&)>;
    using Finished = engine::Delegate<void(const platform::HttpRequestPtr&, const ImageFetchResult&)>;

    static void LoadImageToComponent(const std::string& url, engine::Image* image);
    static void LoadImageToComponent(const std::string& url, engine::RawImage* image);
    // Once per address: later calls are answered from memory at once.
    static void LoadImageToComponent(const std::string& url, Complete complete);

    // The manager object, made on first use; it polls the requests of LoadImageToComponentAsync.
    static ZAVImageManager* GetInstance();
    void LoadImageToComponentAsync(const std::string& url, Loaded callback);
    static void LoadImage(const std::string& url, Finished finish);
    static void LoadImageByUrl(const std::string& url, Finished finish) { LoadImage(url, std::move(finish)); }
    // Routines that wait for the picture and show it. The rounded form shows "default_photos" meanwhile.
    engine::Coroutine LoadImageFromUrl(std::string url, engine::Ref<engine::RawImage> image);
    engine::Coroutine LoadImageFromUrl(std::string url, engine::Ref<ZAVRawImageRadius> image);
    engine::Coroutine LoadImageFromUrl(std::string url, engine::Ref<engine::Image> image);

    std::map<std::string, std::shared_ptr<engine::Texture2D>> texture2DCaches;

    void Start() override;

private:
    struct RequestObj {
        std::string key;
        std::string url;
        std::shared_ptr<ImageFetchResult> response;
        bool isfinished{false};
        Loaded callback;
    };

    static void SendElementRequest(const std::string& url, const char* type);
    static void OnLoadSuccess(const platform::HttpRequestPtr& request, const ImageFetchResult& result);
    static void ClearComponent(const std::string& key, const std::string& type);
    engine::Coroutine Poll();
    void OnLoadSuccessCallBack(const RequestObj& entry);

    friend struct ImageManagerState;
};

} // namespace vr
