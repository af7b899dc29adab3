// Head images and pictures of the user centre, person and search lists through the file-cached image
// loader, with a small memory map for image elements and one load per address in flight.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "widgets/images/ImageLoader.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vr {

class ImageLoaderManager final : public engine::Component {
public:
    // An owned handler is dropped, unheard, once its owner is gone.
    using Success = engine::Delegate<void(const std::shared_ptr<engine::Texture2D>& texture, int index)>;

    // The scene's manager, made on an object "ImageLoaderManager" when there is none.
    static ImageLoaderManager* Instance();

    void LoadCacheImageWithUrl(const std::string& url, Success success);
    // The same, with a handler for a load that ends without a picture.
    void LoadCacheImageWithUrl(const std::string& url, Success success, engine::Delegate<void()> failure);
    void LoadCacheImage(engine::Image* image, const std::string& url,
                        const std::shared_ptr<engine::Texture2D>& defaultTexture, bool needCache);
    void LoadCacheImage(engine::RawImage* image, const std::string& url,
                        const std::shared_ptr<engine::Texture2D>& defaultTexture);
    // Forgets the picture of an address in memory and on disk, so the next load fetches it again.
    void Forget(const std::string& url);
    // Takes the picture off the element (and out of the memory map).
    void ClearImage(engine::Image* image);
    void SetRawImageWtihTexture(engine::RawImage* image, const std::shared_ptr<engine::Texture2D>& texture);

    bool m_CacheAsPerUrl{true};
    std::string m_FileName;
    std::string m_FileExtension{".jpg"};
    int m_CacheDirectoryEnum{0};
    std::string m_FolderName;
    int m_MaxCacheFilePerFolder{100};
    bool m_UseCache{true};
    bool m_Replace{true};

    std::map<std::string, std::shared_ptr<engine::Texture2D>> _imageCache;
    // Addresses of image-element loads in flight, with every element waiting for each.
    struct Waiting {
        engine::Ref<engine::Image> image;
        std::shared_ptr<engine::Texture2D> defaultTexture;
    };
    std::map<std::string, std::vector<Waiting>> currentTask;

private:
    // One load; `done` hears of failures too (with null).
    void Load(const std::string& url, ImageLoader::Done done);
    void SetImageWithTexture(engine::Image* image, const std::shared_ptr<engine::Texture2D>& texture,
                             const std::shared_ptr<engine::Texture2D>& defaultTexture);
    std::set<std::string> m_keep;
    // Per raw image in flight, the count of its latest ask: only that ask's picture is shown.
    std::map<const engine::RawImage*, uint64_t> m_rawAsks;
    uint64_t m_asks{0};
};

} // namespace vr
